// A fresh, empty directory of its own for each test that writes files, removed when the test
// passes (a failed test keeps its files to be looked at).
#pragma once

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace rs::testing {

// Told by the test runner when each test ends, after its fixture is gone (so stores and their
// writer threads have closed the files inside). An install tree is a few hundred megabytes in the
// sanitizer build.
class ScratchCleaner : public ::testing::EmptyTestEventListener {
public:
    void add(std::string dir) { dirs_.push_back(std::move(dir)); }

    void OnTestEnd(const ::testing::TestInfo& test) override {
        if (test.result()->Passed())
            for (const std::string& dir : dirs_) {
                std::error_code ignored;
                std::filesystem::remove_all(dir, ignored);
            }
        dirs_.clear();
    }

private:
    std::vector<std::string> dirs_;
};

inline void removeWhenTestPasses(std::string dir) {
    // The runner owns and deletes its listeners.
    static ScratchCleaner* const cleaner = [] {
        auto* added = new ScratchCleaner;
        ::testing::UnitTest::GetInstance()->listeners().Append(added);
        return added;
    }();
    cleaner->add(std::move(dir));
}

inline std::string freshDirectory(std::string_view prefix) {
    static std::atomic<int> counter{0};
    std::string dir = ::testing::TempDir() + "railstop-" + std::string(prefix) + "-" +
                      std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    removeWhenTestPasses(dir);
    return dir;
}

// The process's umask while it lives (umask(0): whatever the game asks for is what it gets), then
// the one before.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : before_(::umask(mask)) {}
    ~ScopedUmask() { ::umask(before_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t before_;
};

// A file size limit while it lives, standing in for a full disk: a write past `bytes` fails with
// EFBIG. It holds for the whole process (threads that write files included), and bites on files
// only, never on the test's output pipe.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes) {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &original_);
        rlimit limit = original_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &original_); }
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit original_{};
};

// The permission bits of what lies at `path` (a link itself, not its target).
inline mode_t permissionsOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return static_cast<mode_t>(-1);
    return info.st_mode & 07777;
}

}  // namespace rs::testing
