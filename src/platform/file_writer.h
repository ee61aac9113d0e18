// Writing small files so that a kill at any moment leaves the old or the new contents, and doing
// it on a thread of its own so that no frame waits for the disk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace rs {

// Writes `contents` to PATH.tmp, flushes it to the disk, renames it over `path` and flushes the
// directory. On failure `error` says why, the old file is untouched and no PATH.tmp is left.
// PATH.tmp is made afresh, never written through a link planted there; the file and any missing
// directories above it are the user's alone (user_files.h).
bool writeFileAtomically(const std::string& path, const std::string& contents, std::string& error);

// One file rewritten in the background: each write() replaces whatever was waiting, so a burst
// of changes costs one write of the latest contents. The destructor finishes the last write.
//
// Writes are at least kGap apart: contents handed over sooner wait for the gap (or a flush) and
// go with whatever follows them. A player's changes (a new best score at a stop) are seconds
// apart and are written at once; a game played thousands of times faster than real time
// rewrites the file ten times a second instead of as fast as the disk takes it.
class BackgroundFileWriter {
public:
    static constexpr std::chrono::milliseconds kGap{100};

    explicit BackgroundFileWriter(std::string path);
    ~BackgroundFileWriter();
    BackgroundFileWriter(const BackgroundFileWriter&) = delete;
    BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;

    void write(std::string contents);
    // Writes what waits at once, and waits until everything handed over has been written.
    void flush();
    struct Outcome {
        bool written = false;
        std::string error;  // why not, when not written
    };
    // How the latest write went, when one has finished since the last call: for the caller's log.
    std::optional<Outcome> takeOutcome();

private:
    void run();

    std::string path_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<std::string> pending_;
    std::optional<Outcome> outcome_;
    bool writing_ = false;
    bool hurry_ = false;  // someone waits for the file: no gap
    bool stopping_ = false;
    std::thread thread_;  // last: starts once everything it uses exists
};

}  // namespace rs
