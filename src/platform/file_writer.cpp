// Safe file writes, in the background.
#include "platform/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

namespace rs {

namespace {

// Replaces whole files by writing a temporary sibling and renaming it into place, either directly
// or from a worker thread. Callers of BackgroundFileWriter leave contents in a single pending
// slot, and the worker takes them out, writes with the mutex released and records a failure for
// takeError. The mutex guards the slot, the flags and the error; wake_ signals the worker and
// idle_ signals those waiting in flush.
bool writeAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t wrote = ::write(fd, contents.data() + done, contents.size() - done);
        // A signal interrupted the call before anything was written, so the same bytes are tried
        // again.
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// A rename changes the directory, so that has to be synced as well for the new name to last.
// Failure here is ignored: the file itself is already in place.
void syncDirectoryOf(const std::filesystem::path& file) {
    std::string directory = file.has_parent_path() ? file.parent_path().string() : ".";
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
    const std::string temporary = path + ".tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool written = writeAll(fd, contents) && ::fsync(fd) == 0;
    // Saved at once because close and later calls may overwrite errno.
    int writeErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        writeErrno = errno;
    }
    if (written) {
        std::filesystem::rename(temporary, target, ec);
        if (!ec) {
            syncDirectoryOf(target);
            return true;
        }
        error = ec.message();
    } else {
        error = std::strerror(writeErrno);
    }
    std::filesystem::remove(temporary, ec);
    return false;
}

BackgroundFileWriter::BackgroundFileWriter(std::string path)
    : path_(std::move(path)), thread_([this] { run(); }) {}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void BackgroundFileWriter::write(std::string contents) {
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(contents);
    }
    wake_.notify_one();
}

void BackgroundFileWriter::flush() {
    std::unique_lock lock(mutex_);
    hurry_ = true;
    wake_.notify_one();
    // Both conditions matter: the slot is already empty while its contents are still being
    // written.
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
    hurry_ = false;
}

std::optional<std::string> BackgroundFileWriter::takeError() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, std::nullopt);
}

void BackgroundFileWriter::run() {
    std::unique_lock lock(mutex_);
    std::chrono::steady_clock::time_point nextWrite{};  // the first write goes at once
    while (true) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        // Pending contents are checked before stopping, so the destructor's join waits for a last
        // write.
        if (!pending_) return;  // stopping, and everything is written
        // Too soon after the last write: later contents may still come and go with it.
        wake_.wait_until(lock, nextWrite, [this] { return hurry_ || stopping_; });
        // Taken only after the wait, so contents that replaced the slot during the gap are the
        // ones written.
        std::string contents = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        // Released during the disk work so that write() does not block on it.
        lock.unlock();
        std::string error;
        bool ok = writeFileAtomically(path_, contents, error);
        lock.lock();
        nextWrite = std::chrono::steady_clock::now() + kGap;
        writing_ = false;
        if (!ok) error_ = error;
        idle_.notify_all();
    }
}

}  // namespace rs
