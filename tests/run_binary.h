// Runs the real railstop program with a script and collects what it prints.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "scratch.h"

namespace rs::testing {

struct ProgramRun {
    int status = -1;
    std::vector<std::string> lines;  // standard output and standard error, as printed

    bool has(const std::string& line) const {
        for (auto& l : lines)
            if (l == line) return true;
        return false;
    }
    // The first line starting with `prefix`, or "" when none does.
    std::string first(const std::string& prefix) const {
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) return l;
        return "";
    }
};

// A fresh scratch directory for one test, of this test process alone: the same test run at once
// by another build (release and asan side by side) must not share the save it writes.
inline std::string scratchDirectory() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    std::replace(name.begin(), name.end(), '/', '-');  // parameterised tests' names have slashes
    std::string dir = ::testing::TempDir() + "railstop-" + name + "-" + std::to_string(getpid());
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    EXPECT_TRUE(std::filesystem::create_directories(dir, error)) << dir << ": " << error.message();
    removeWhenTestPasses(dir);
    return dir;
}

// Runs a shell command line, collecting standard output and standard error.
inline ProgramRun runCommand(std::string command) {
    command += " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    std::string pending;
    while (fgets(buffer, sizeof buffer, pipe)) {
        pending += buffer;
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            run.lines.push_back(pending.substr(0, newline));
            pending.erase(0, newline + 1);
        }
    }
    if (!pending.empty()) run.lines.push_back(pending);
    int raw = pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// `arguments` are appended to the program's path; the script goes to a file first.
// `environment` ("NAME=value ...") is set for the game alone, through env(1).
inline ProgramRun runRailstop(const std::string& arguments, const std::string& script = "",
                              const std::string& environment = "") {
    std::string command = (environment.empty() ? "" : "env " + environment + " ") +
                          std::string(RAILSTOP_BINARY) + " " + arguments;
    std::string scriptPath;
    if (!script.empty()) {
        char name[] = "/tmp/railstop-script-XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0) close(fd);
        scriptPath = name;
        std::ofstream(scriptPath) << script;
        command += " --script '" + scriptPath + "'";
    }
    ProgramRun run = runCommand(command);
    if (!scriptPath.empty()) std::remove(scriptPath.c_str());
    return run;
}

}  // namespace rs::testing
