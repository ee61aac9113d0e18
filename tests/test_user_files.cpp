// The files the game keeps in the user's directories: private modes whatever the umask, reads that
// take only regular files, and a game that nothing planted in their place can hold up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/user_files.h"
#include "run_binary.h"
#include "scratch.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using testing::permissionsOf;

TEST(UserDirectoriesTest, OnlyTheDirectoriesMadeAreTheUsersAloneAndTheOthersStayAsTheyWere) {
    testing::ScopedUmask open(0);
    const std::string dir = testing::freshDirectory("directories");
    fs::create_directories(dir + "/shared");
    fs::permissions(dir + "/shared", fs::perms(0755));
    fs::create_directory_symlink(dir + "/shared", dir + "/link");
    EXPECT_EQ(makeUserDirectories(dir + "/link/a/b/"), std::error_code());
    EXPECT_EQ(permissionsOf(dir + "/shared"), 0755u) << "never changed";
    EXPECT_EQ(permissionsOf(dir + "/shared/a"), 0700u);
    EXPECT_EQ(permissionsOf(dir + "/shared/a/b"), 0700u);
    EXPECT_EQ(makeUserDirectories(dir + "/shared/a"), std::error_code()) << "already there";

    // A umask that takes more away than the game's own mode still gives the user the directory.
    {
        testing::ScopedUmask strict(0277);
        EXPECT_EQ(makeUserDirectories(dir + "/strict/c"), std::error_code());
    }
    EXPECT_EQ(permissionsOf(dir + "/strict"), 0700u);
    EXPECT_EQ(permissionsOf(dir + "/strict/c"), 0700u);

    std::ofstream(dir + "/file") << "in the way";
    EXPECT_EQ(makeUserDirectories(dir + "/file/d"),
              std::make_error_code(std::errc::not_a_directory));
    EXPECT_EQ(makeUserDirectories(dir + "/file"), std::make_error_code(std::errc::not_a_directory));
}

// What the game reads of its own files: a regular one whole, anything else refused at once.
TEST(UserFileReadTest, TakesARegularFileWholeAndRefusesEverythingElseWithoutWaiting) {
    struct Case {
        const char* what;
        std::function<void(const std::string& path)> make;
        ReadFile::Status status;
        std::string why;
    };
    const std::string dir = testing::freshDirectory("reads");
    constexpr std::uintmax_t kBound = 10;
    auto write = [](std::string contents) {
        return [contents](const std::string& path) { std::ofstream(path) << contents; };
    };
    const Case cases[] = {
        {"missing", [](auto&) {}, ReadFile::Status::Missing, ""},
        {"regular", write("key = 1\n"), ReadFile::Status::Read, ""},
        {"exactly at the bound", write("0123456789"), ReadFile::Status::Read, ""},
        {"a link to a regular file",
         [&](auto& path) {
             std::ofstream(dir + "/target") << "key = 1\n";
             fs::create_symlink(dir + "/target", path);
         },
         ReadFile::Status::Read, ""},
        {"one byte over the bound", write("0123456789A"), ReadFile::Status::Refused,
         "it holds more than the 10 bytes the game ever writes there"},
        {"a directory", [](auto& path) { fs::create_directory(path); }, ReadFile::Status::Refused,
         "it is a directory, not a regular file"},
        {"a FIFO with no writer", [](auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); },
         ReadFile::Status::Refused, "it is a FIFO, not a regular file"},
        {"a link to an endless device", [](auto& path) { fs::create_symlink("/dev/zero", path); },
         ReadFile::Status::Refused, "it is a character device, not a regular file"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir + "/file" + std::to_string(n++);
        c.make(path);
        ReadFile read = readUserFile(path, kBound);
        EXPECT_EQ(read.status, c.status);
        EXPECT_EQ(read.why, c.why);
        if (c.status == ReadFile::Status::Read) {
            std::ifstream in(path);
            EXPECT_EQ(read.contents, std::string(std::istreambuf_iterator<char>(in), {}));
        } else {
            EXPECT_EQ(read.contents, "");
        }
    }
}

// A FIFO or an endless device in place of one of the game's files once held the game at its
// start or at its first event, or filled its memory; each is now refused with a warning that says
// what the game does instead, and the game plays its second as usual. Run as the real program
// under a deadline, so that a game held up fails the test instead of stalling the suite.
TEST(UserFilesProgramTest, NothingInPlaceOfTheGamesFilesHoldsTheGameUp) {
    // A game reading /dev/zero without end takes gigabytes in seconds: it is stopped long before
    // it fills the machine. The sanitizer reserves terabytes of address space, so there the cap
    // is on the memory in use.
#if defined(__SANITIZE_ADDRESS__)
    const std::string kMemoryCap = "ASAN_OPTIONS=\"$ASAN_OPTIONS:hard_rss_limit_mb=2048\" ";
#else
    const std::string kMemoryCap = "ulimit -v 2097152; ";
#endif
    struct Case {
        const char* what;
        const char* file;  // under the scratch directory
        bool fifo;         // else a link to /dev/zero
        std::string warning;
    };
    const std::string defaults = "; using the default service settings";
    const std::string signedOut = "; starting signed out, with no best scores";
    const std::string withoutAnalytics = "; playing on without them";
    const Case cases[] = {
        {"services.conf, a FIFO", "config/railstop/services.conf", true,
         "log warning: Cannot read {}: it is a FIFO, not a regular file" + defaults},
        {"services.conf, endless", "config/railstop/services.conf", false,
         "log warning: Cannot read {}: it is a character device, not a regular file" + defaults},
        {"the games profile, a FIFO", "games_profile.txt", true,
         "log warning: Cannot read the games profile {}: it is a FIFO, not a regular file" +
             signedOut},
        {"the games profile, endless", "games_profile.txt", false,
         "log warning: Cannot read the games profile {}: it is a character device, not a regular "
         "file" +
             signedOut},
        {"the analytics log, a FIFO", "analytics.log", true,
         "log warning: Cannot write analytics to {}: it is a FIFO, not a regular file" +
             withoutAnalytics},
        {"the analytics log, endless", "analytics.log", false,
         "log warning: Cannot write analytics to {}: it is a symbolic link, not a regular file" +
             withoutAnalytics},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testing::freshDirectory("held-up");
        const std::string path = dir + "/" + c.file;
        fs::create_directories(fs::path(path).parent_path());
        if (c.fifo)
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", path);
        std::string warning = c.warning;
        warning.replace(warning.find("{}"), 2, path);
        testing::ProgramRun run = testing::runCommand(
            kMemoryCap + "timeout 60 env XDG_CONFIG_HOME='" + dir + "/config' " + RAILSTOP_BINARY +
            " --headless --store '" + dir + "/settings.db' --at 1");
        EXPECT_EQ(run.status, 0) << "124: held up until the deadline";
        EXPECT_TRUE(run.has(warning)) << ::testing::PrintToString(run.lines);
        EXPECT_TRUE(run.has("log info: SignIn Succeeded")) << "and the game played on";
    }
}

}  // namespace
}  // namespace rs
