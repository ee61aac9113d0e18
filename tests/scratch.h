// A fresh, empty directory of its own for each test that writes files, removed when the test
// passes (a failed test keeps its files to be looked at).
#pragma once

#include <unistd.h>

#include <atomic>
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

}  // namespace rs::testing
