// The files the game keeps in the user's directories (the settings beside the save, the service
// settings, screenshots): made for the user alone, and opened so that nothing planted in their
// place can stall the game or be written through.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace rs {

// The XDG base-directory rules: what the game makes under the user's directories is the user's
// alone, whatever the umask.
inline constexpr mode_t kUserDirectoryMode = 0700;
inline constexpr mode_t kUserFileMode = 0600;

// Makes `directory` and each missing directory above it, each kUserDirectoryMode. A directory
// that is already there (or a link to one) is left exactly as it is. Returns {} when `directory`
// is a directory afterwards, else why it is not.
std::error_code makeUserDirectories(const std::string& directory);

// "a FIFO", "a directory", "a symbolic link", ... for a file that is not a regular one.
std::string describeFileType(mode_t mode);

// A file descriptor that closes itself.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) : fd_(fd) {}
    ~FileHandle() { close(); }
    FileHandle(FileHandle&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    explicit operator bool() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Hands the descriptor over (to fdopen) and forgets it.
    int release() { return std::exchange(fd_, -1); }
    // False, with errno set, when the system reports that a write did not reach the file.
    bool close();

private:
    int fd_ = -1;
};

// Writes all of `bytes` at `fd`; false, with errno set, when the system takes no more.
bool writeWhole(int fd, std::string_view bytes);

struct ReadFile {
    enum class Status { Read, Missing, Refused };
    Status status = Status::Missing;
    std::string contents;  // the whole file, when read
    std::string why;       // when refused: "it is a FIFO, not a regular file", ...
};

// Reads a regular file (or one a link points to) of at most `maxBytes` whole. Anything else at
// `path` (a FIFO, a device, a directory) is refused without a read, and the open never waits.
ReadFile readUserFile(const std::string& path, std::uintmax_t maxBytes);

// Creates `path` for writing, kUserFileMode: exclusively, never through a link. A regular file
// already there (left by a write that was cut short) is removed first; anything else there is
// left alone and the open fails, `why` naming what is in the way.
FileHandle createFreshFile(const std::string& path, std::string& why);

// Opens the log at `path` to append to it, creating it kUserFileMode when missing. A link, a FIFO
// or a device in its place is refused, `why` saying which.
FileHandle openLogToAppend(const std::string& path, std::string& why);

// Writes the file the player asked for by name (a screenshot) through `write`, which returns ""
// or why it failed. An existing file is rewritten and keeps its mode; a new one is
// kUserFileMode. Returns "" or why the file could not be written, and then leaves no file.
std::string writeNamedFile(const std::string& path,
                           const std::function<std::string(std::FILE*)>& write);

}  // namespace rs
