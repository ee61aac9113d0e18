// Safe file writes, in the background.
#include "platform/file_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/threads.h"
#include "platform/user_files.h"

namespace rs {

namespace {

// Replaces whole files by way of a temporary beside the target, and lets one thread do this
// repeatedly for a single path. write() leaves the newest contents in pending_; run() takes them
// out under mutex_, writes with the lock released and puts the result in outcome_ for
// takeOutcome(). wake_ tells the thread of new contents, a flush or the end, and idle_ tells
// flush() that a write has finished. Where no thread was started, write() does the whole job in
// the caller.
void syncDirectoryOf(const std::filesystem::path& file) {
    std::string directory = file.has_parent_path() ? file.parent_path().string() : ".";
    FileHandle handle(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle) ::fsync(handle.get());
}

}  // namespace

bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error) {
    std::error_code ec;
    std::filesystem::path target(path);
    if (target.has_parent_path()) makeUserDirectories(target.parent_path().string());
    const std::string temporary = path + ".tmp";
    FileHandle file = createFreshFile(temporary, error);
    if (!file) return false;
    bool written = writeWhole(file.get(), contents) && ::fsync(file.get()) == 0;
    // Read before close(), which may set errno itself; a failed close counts only if all went well
    // so far, so the first error is the one reported.
    int writeErrno = errno;
    if (!file.close() && written) {
        written = false;
        writeErrno = errno;
    }
    if (written) {
        // Renaming comes after fsync and close: done earlier, a crash could leave the final name
        // on contents that never reached the disk.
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

BackgroundFileWriter::BackgroundFileWriter(std::string path) : path_(std::move(path)) {
    if constexpr (kHaveThreads) thread_ = std::thread([this] { run(); });
}

BackgroundFileWriter::~BackgroundFileWriter() {
    {
        // Set under the lock, or the thread could test its condition, miss the notification and
        // sleep on while join() waits.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

void BackgroundFileWriter::write(std::string contents) {
    if (!thread_.joinable()) {
        // Without threads the file is written at once; a player's changes are seconds apart.
        std::string error;
        bool ok = writeFileAtomically(path_, contents, error);
        outcome_ = Outcome{ok, ok ? std::string() : error};
        return;
    }
    {
        std::lock_guard lock(mutex_);
        pending_ = std::move(contents);
    }
    wake_.notify_one();
}

void BackgroundFileWriter::flush() {
    if (!thread_.joinable()) return;  // written already
    std::unique_lock lock(mutex_);
    hurry_ = true;
    wake_.notify_one();
    // Both are tested because run() empties pending_ before the disk work starts.
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
    hurry_ = false;
}

std::optional<BackgroundFileWriter::Outcome> BackgroundFileWriter::takeOutcome() {
    std::lock_guard lock(mutex_);
    return std::exchange(outcome_, std::nullopt);
}

void BackgroundFileWriter::run() {
    std::unique_lock lock(mutex_);
    std::chrono::steady_clock::time_point nextWrite{};  // the first write goes at once
    while (true) {
        wake_.wait(lock, [this] { return pending_ || stopping_; });
        if (!pending_) return;  // stopping, and everything is written
        // Too soon after the last write: later contents may still come and go with it.
        wake_.wait_until(lock, nextWrite, [this] { return hurry_ || stopping_; });
        // Taken only after the gap: the wait releases the mutex, so write() may have put newer
        // contents here meanwhile.
        std::string contents = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();
        std::string error;
        bool ok = writeFileAtomically(path_, contents, error);
        lock.lock();
        // Counted from the end of the write: one that ends at 250 ms holds contents handed over at
        // 300 ms back until 350 ms.
        nextWrite = std::chrono::steady_clock::now() + kGap;
        writing_ = false;
        outcome_ = Outcome{ok, ok ? std::string() : error};
        idle_.notify_all();
    }
}

}  // namespace rs
