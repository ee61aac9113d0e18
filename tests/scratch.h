// A fresh, empty directory of its own for each test that writes files.
#pragma once

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace rs::testing {

inline std::string freshDirectory(std::string_view prefix) {
    static std::atomic<int> counter{0};
    std::string dir = ::testing::TempDir() + "railstop-" + std::string(prefix) + "-" +
                      std::to_string(getpid()) + "-" + std::to_string(counter++);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace rs::testing
