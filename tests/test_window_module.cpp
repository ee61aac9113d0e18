// The window front end as a module of its own: a headless run loads none of the window's libraries,
// and a program that cannot load its module says so and stops instead of crashing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run_binary.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing::runCommand;
using testing::scratchDirectory;

// The shared objects the dynamic linker started while `command` ran (from LD_DEBUG=libs).
std::vector<std::string> librariesStarted(const std::string& command) {
    auto run = runCommand("env LD_DEBUG=libs " + command);
    std::vector<std::string> started;
    const std::string marker = "calling init: ";
    for (const auto& line : run.lines)
        if (auto at = line.find(marker); at != std::string::npos)
            started.push_back(line.substr(at + marker.size()));
    return started;
}

bool anyHas(const std::vector<std::string>& libraries, const std::string& part) {
    for (const auto& library : libraries)
        if (library.find(part) != std::string::npos) return true;
    return false;
}

TEST(WindowModule, OnlyAWindowLoadsTheWindowsLibraries) {
    std::string dir = scratchDirectory();
    auto headless = librariesStarted(std::string(RAILSTOP_BINARY) + " --headless --store '" + dir +
                                     "/save.db' --at 0.2");
    ASSERT_TRUE(anyHas(headless, "libc.so")) << "LD_DEBUG printed nothing to read";
    for (const char* library :
         {"libSDL2", "libX11", "libxcb", "libwayland", "libasound", "libpulse", "libGL"})
        EXPECT_FALSE(anyHas(headless, library)) << library;

    auto window = librariesStarted("SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software " +
                                   std::string(RAILSTOP_BINARY) + " --mute --store '" + dir +
                                   "/save.db' --at 0.2");
    EXPECT_TRUE(anyHas(window, "railstop-window.so"));
    EXPECT_TRUE(anyHas(window, "libSDL2-2.0"));
}

// With ALSA the sound's subsystem is left to end with the process (its shutdown only waits for
// SDL's device watcher): a game whose device cannot open still plays and ends cleanly.
TEST(WindowModule, AWindowWhoseSoundCannotOpenPlaysSilentlyAndEndsCleanly) {
    std::string dir = scratchDirectory();
    auto run = runCommand(
        "SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=alsa "
        "AUDIODEV=railstop-no-such-device " +
        std::string(RAILSTOP_BINARY) + " --store '" + dir + "/save.db' --at 0.5");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.first("log warning: Audio unavailable: "), "");
    EXPECT_EQ(run.first("log error"), "");
    EXPECT_TRUE(fs::is_regular_file(dir + "/save.db"));
}

// A copy of the program in a directory of its own, with what stands in for its module there.
struct BrokenModule {
    const char* name;
    void (*make)(const fs::path& module);
    const char* says;  // part of the one error line
};

const BrokenModule kBrokenModules[] = {
    {"Missing", [](const fs::path&) {}, "is not installed (looked for "},
    {"NotALibrary", [](const fs::path& module) { std::ofstream(module) << "not a library\n"; },
     "cannot load the window front end: "},
    {"ADirectory", [](const fs::path& module) { fs::create_directories(module); },
     "cannot load the window front end: "},
    {"AnotherLibrary", [](const fs::path& module) { fs::copy_file(RAILSTOP_KILL_SHIM, module); },
     "is not this version's window front end (it has no railstop_window_main_1)"},
};

class BrokenWindowModule : public ::testing::TestWithParam<BrokenModule> {};

TEST_P(BrokenWindowModule, StopsWithOneClearMessageAndStatusOne) {
    std::string dir = scratchDirectory();
    fs::path program = fs::path(dir) / "bin" / "railstop";
    fs::create_directories(program.parent_path());
    fs::copy_file(RAILSTOP_BINARY, program);
    GetParam().make(program.parent_path() / "railstop-window.so");

    const std::string store = " --store '" + dir + "/save.db' --at 0.2";
    auto run = runCommand("SDL_VIDEODRIVER=offscreen " + program.string() + " --mute" + store);
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines[0].rfind("railstop: cannot open a window: ", 0), 0u) << run.lines[0];
    EXPECT_NE(run.lines[0].find(GetParam().says), std::string::npos) << run.lines[0];
    EXPECT_NE(run.lines[0].find(dir + "/bin/railstop-window.so"), std::string::npos)
        << run.lines[0];
    EXPECT_EQ(run.lines.back(), "  railstop --headless --at 60");
    EXPECT_FALSE(fs::exists(dir + "/save.db")) << "no game started";

    // The same copy still plays headless.
    auto headless = runCommand(program.string() + " --headless" + store);
    EXPECT_EQ(headless.status, 0);
}

INSTANTIATE_TEST_SUITE_P(Modules, BrokenWindowModule, ::testing::ValuesIn(kBrokenModules),
                         [](const auto& test) { return std::string(test.param.name); });

// The module is looked for from the program's own place only: one in the working directory is
// never loaded.
TEST(WindowModule, OneInTheWorkingDirectoryIsNotLoaded) {
    std::string dir = scratchDirectory();
    fs::create_directories(dir + "/bin");
    fs::copy_file(RAILSTOP_BINARY, dir + "/bin/railstop");
    fs::copy_file(RAILSTOP_WINDOW_MODULE_FILE, dir + "/railstop-window.so");
    auto run =
        runCommand("cd '" + dir + "' && SDL_VIDEODRIVER=offscreen bin/railstop --mute --store '" +
                   dir + "/save.db' --at 0.2");
    EXPECT_EQ(run.status, 1);
    ASSERT_FALSE(run.lines.empty());
    EXPECT_NE(run.lines[0].find("is not installed"), std::string::npos) << run.lines[0];
}

}  // namespace
}  // namespace rs
