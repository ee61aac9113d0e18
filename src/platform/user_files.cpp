// The user's files: private modes, and opens that neither block nor follow a planted link.
#include "platform/user_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace rs {

namespace {

// The mode asked of open() and mkdir() is cut by the umask; a file the game has just made gets
// exactly the mode it should have.
void setModeOfNew(int fd, mode_t mode) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && (info.st_mode & 07777) != mode) fchmod(fd, mode);
}

bool isDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Why an open of `path` failed with `error`: what lies there when it is not a regular file (a
// link refused by O_NOFOLLOW, a FIFO without a reader), else the system's reason.
std::string openFailure(const std::string& path, int error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return "it is " + describeFileType(info.st_mode) + ", not a regular file";
    return std::strerror(error);
}

// "" for a regular file open at `fd`, else why the game will not use it.
std::string notRegular(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0) return std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "it is " + describeFileType(info.st_mode) + ", not a regular file";
    return "";
}

// Opened as a program opens a file it was told to write, but a new file is the user's alone.
FileHandle openNamedOutput(const std::string& path, std::string& why) {
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    FileHandle file(::open(path.c_str(), flags | O_CREAT | O_EXCL, kUserFileMode));
    if (file) {
        setModeOfNew(file.get(), kUserFileMode);
        return file;
    }
    if (errno == EEXIST) file = FileHandle(::open(path.c_str(), flags | O_TRUNC));
    if (!file) why = std::strerror(errno);
    return file;
}

}  // namespace

std::error_code makeUserDirectories(const std::string& directory) {
    if (directory.empty()) return {};
    if (isDirectory(directory)) return {};
    std::filesystem::path partial;
    for (const std::filesystem::path& part : std::filesystem::path(directory)) {
        if (part.empty()) continue;  // a trailing slash
        partial /= part;
        const std::string step = partial.string();
        if (::mkdir(step.c_str(), kUserDirectoryMode) == 0) {
            FileHandle made(::open(step.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (made) setModeOfNew(made.get(), kUserDirectoryMode);
            continue;
        }
        // A directory above may refuse a new entry (a read-only "/home") and still be there.
        int error = errno;
        if (isDirectory(step)) continue;
        return std::error_code(error == EEXIST ? ENOTDIR : error, std::generic_category());
    }
    if (isDirectory(directory)) return {};
    return std::make_error_code(std::errc::not_a_directory);
}

std::string describeFileType(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISREG(mode)) return "a regular file";
    return "a file of an unknown type";
}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

bool FileHandle::close() {
    if (fd_ < 0) return true;
    return ::close(std::exchange(fd_, -1)) == 0;
}

bool writeWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

ReadFile readUserFile(const std::string& path, std::uintmax_t maxBytes) {
    ReadFile result;
    auto refuse = [&](std::string why) {
        result.status = ReadFile::Status::Refused;
        result.why = std::move(why);
        result.contents.clear();
        return result;
    };
    // Without O_NONBLOCK, a FIFO would hold the open until something writes to it.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!file) return errno == ENOENT ? result : refuse(openFailure(path, errno));
    if (std::string why = notRegular(file.get()); !why.empty()) return refuse(why);
    const std::string tooBig =
        "it holds more than the " + std::to_string(maxBytes) + " bytes the game ever writes there";
    char buffer[16384];
    while (true) {
        ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return refuse(std::strerror(errno));
        if (got == 0) break;
        result.contents.append(buffer, static_cast<std::size_t>(got));
        if (result.contents.size() > maxBytes) return refuse(tooBig);
    }
    result.status = ReadFile::Status::Read;
    return result;
}

FileHandle createFreshFile(const std::string& path, std::string& why) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(path.c_str());
    FileHandle file(::open(path.c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                           kUserFileMode));
    if (!file) {
        why = errno == EEXIST ? path + " is in the way: " + openFailure(path, errno)
                              : std::string(std::strerror(errno));
        return file;
    }
    setModeOfNew(file.get(), kUserFileMode);
    return file;
}

FileHandle openLogToAppend(const std::string& path, std::string& why) {
    // Non-blocking: a FIFO without a reader fails at once instead of holding the game.
    const int flags = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileHandle file(::open(path.c_str(), flags | O_CREAT | O_EXCL, kUserFileMode));
    if (file) {
        setModeOfNew(file.get(), kUserFileMode);
        return file;
    }
    if (errno == EEXIST) file = FileHandle(::open(path.c_str(), flags));
    if (!file) {
        why = openFailure(path, errno);
        return file;
    }
    why = notRegular(file.get());
    if (!why.empty()) file.close();
    return file;
}

std::string writeNamedFile(const std::string& path,
                           const std::function<std::string(std::FILE*)>& write) {
    std::string failure;
    FileHandle file = openNamedOutput(path, failure);
    if (!file) return failure;
    struct stat info {};
    const bool regular = fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode);
    std::FILE* stream = fdopen(file.get(), "wb");
    if (!stream) return std::strerror(errno);
    file.release();
    failure = write(stream);
    if (std::fflush(stream) != 0 && failure.empty()) failure = std::strerror(errno);
    if (std::fclose(stream) != 0 && failure.empty()) failure = std::strerror(errno);
    if (!failure.empty() && regular) ::unlink(path.c_str());
    return failure;
}

}  // namespace rs
