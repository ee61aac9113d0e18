// The railstop program end to end: its command line and the scripted driver on the real scenes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/log.h"
#include "platform/settings_store.h"
#include "run_binary.h"

namespace rs {
namespace {

using testing::runCommand;
using testing::runRailstop;
using testing::scratchDirectory;

// `store` is a directory and the save is always save.db inside it. Two runs given the same
// directory therefore share one save, which the tests on relaunching build on.
std::string headless(const std::string& store, const std::string& more = "") {
    return "--headless --store '" + store + "/save.db' " + more;
}

// A save the game damaged: SQLite's header, then bytes that are no database.
void writeDamagedSave(const std::string& path) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << std::string("SQLite format 3\0", 16) << std::string(4080, '\x5a');
}

TEST(ProgramTest, HelpAndVersionPrintAndSucceed) {
    auto help = runRailstop("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.first("Usage"), "");
    auto version = runRailstop("--version");
    EXPECT_EQ(version.status, 0);
    // The version line must be the very first line of output. at(0) throws on empty output, so a
    // silent program fails here too.
    EXPECT_EQ(version.first("railstop "), version.lines.at(0));
}

// A window on SDL's offscreen display: the program as a player starts it, with no screen needed.
std::string inWindow(const std::string& program, const std::string& dir) {
    // The variable for the data directory is removed and the system data path points at a
    // directory that does not exist. A font installed on the machine thus cannot stand in for the
    // one beside the program.
    return "env -u RAILSTOP_DATA_DIR XDG_DATA_DIRS='" + dir +
           "/none' SDL_VIDEODRIVER=offscreen SDL_RENDER_DRIVER=software "
           "SDL_FRAMEBUFFER_ACCELERATION=0 '" +
           program + "' --mute --store '" + dir + "/save.db' --at 0.2";
}

TEST(ProgramTest, TheBuiltGameFindsItsFontBesideIt) {
    std::string dir = scratchDirectory();
    auto run = runCommand(inWindow(RAILSTOP_BINARY, dir));
    EXPECT_EQ(run.status, 0);
    // These look for any line of that level, not for one message. An empty string means that no
    // line starts with the prefix.
    EXPECT_EQ(run.first("log error"), "");
    EXPECT_EQ(run.first("log warning"), "");
}

TEST(ProgramTest, AGameWithoutItsFontSaysWhereItLookedAndPlaysOn) {
    std::string dir = scratchDirectory();
    std::filesystem::create_directories(dir + "/bin");
    std::filesystem::copy_file(RAILSTOP_BINARY, dir + "/bin/railstop");
    // The program is copied with its window module but without a data directory, so it can open
    // its window and still finds no font.
    std::filesystem::copy_file(RAILSTOP_WINDOW_MODULE_FILE, dir + "/bin/railstop-window.so");
    auto run = runCommand(inWindow(dir + "/bin/railstop", dir));
    EXPECT_EQ(run.status, 0);
    // The places are listed in the order given: data beside the program, share/railstop next to
    // its bin directory, then the entry from XDG_DATA_DIRS. Status 0 above shows that a missing
    // font does not end the game.
    EXPECT_TRUE(
        run.has("log error: cannot find the data file fonts/DejaVuSans-Bold.ttf; looked in " + dir +
                "/bin/data, " + dir + "/share/railstop, " + dir +
                "/none/railstop (RAILSTOP_DATA_DIR names another place to look); the game "
                "will draw no text"))
        << run.first("log error");
}

TEST(ProgramTest, ABadArgumentIsOneLineNamingItAndStatusTwo) {
    // Three kinds of mistake: an unknown option, a value that is not a number, and an option whose
    // value is left out.
    for (const char* args : {"--bogus", "--fps abc", "--headless --scene"}) {
        SCOPED_TRACE(args);
        auto run = runRailstop(args);
        EXPECT_EQ(run.status, 2);
        // One line exactly, with no usage text after it. The check must stop the test on failure
        // because lines[0] is read next.
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_NE(run.lines[0].find("--help"), std::string::npos);
    }
}

TEST(ProgramTest, AnUnknownStartingSceneIsRefused) {
    std::string dir = scratchDirectory();
    auto run = runRailstop(headless(dir, "--scene Nowhere --at 1"));
    // The option itself is well formed and it is the scene that does not exist, yet the status is
    // 2 as for a bad argument.
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.has("log error: Scene \"Nowhere\" does not exist"));
}

// A script file that is not there stops the game before it plays.
TEST(ProgramTest, AScriptFileThatCannotBeReadIsRefused) {
    std::string dir = scratchDirectory();
    std::string missing = dir + "/missing-script.txt";
    auto run = runRailstop(headless(dir, "--script '" + missing + "'"));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.has("railstop: cannot read script '" + missing + "'"))
        << ::testing::PrintToString(run.lines);
}

TEST(ProgramTest, ScriptErrorsNameTheLineAndStopWithStatusTwo) {
    std::string dir = scratchDirectory();
    auto run = runRailstop(headless(dir), "print scene\nwait soon\nprint scene\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.has("script error line 2: bad number 'soon'"));
    EXPECT_EQ(run.lines.back(), "script error line 2: bad number 'soon'");
}

// The store and services.conf open before the game's first frame: what they log must still reach
// the output of a headless run, scripted (with the answers) or not (on standard error).
TEST(ProgramTest, WhatTheStoreAndServiceSettingsLogAtStartUpIsPrinted) {
    std::string dir = scratchDirectory();
    std::filesystem::create_directories(dir + "/railstop");
    std::ofstream(dir + "/railstop/services.conf") << "no equals sign here\n";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::string savedConfig = oldConfig ? oldConfig : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    for (bool scripted : {true, false}) {
        SCOPED_TRACE(scripted ? "scripted" : "not scripted");
        writeDamagedSave(dir + "/save.db");
        auto run = scripted ? runRailstop(headless(dir), "print scene\n")
                            : runRailstop(headless(dir, "--at 0.1"));
        EXPECT_EQ(run.status, 0);
        std::string moved =
            run.first("log warning: Settings store " + dir + "/save.db could not be read");
        EXPECT_NE(moved.find("moved it to"), std::string::npos)
            << ::testing::PrintToString(run.lines);
        EXPECT_NE(
            run.first("log warning: " + dir + "/railstop/services.conf:1: expected key = value"),
            "")
            << ::testing::PrintToString(run.lines);
    }
    if (oldConfig)
        setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// Every front end prints what the game says from the first scene's opening (a new player's
// "Новая игра") to its closing words: here the games profile beside the save cannot be written
// (a directory stands in its place), which is only found out as the game closes.
TEST(ProgramTest, WhatTheGameSaysFromItsFirstSceneToItsClosingIsPrinted) {
    struct Way {
        const char* what;
        bool window, scripted;
    };
    for (Way way : {Way{"headless, scripted", false, true}, Way{"headless", false, false},
                    Way{"window, scripted", true, true}, Way{"window", true, false}}) {
        SCOPED_TRACE(way.what);
        std::string dir = scratchDirectory();
        std::filesystem::create_directories(dir + "/games_profile.txt");
        std::string command = way.window ? inWindow(RAILSTOP_BINARY, dir)
                                         : std::string(RAILSTOP_BINARY) + " " + headless(dir);
        testing::ProgramRun run;
        if (way.scripted) {
            std::ofstream(dir + "/script.txt") << "wait 1.5\n";
            run = runCommand(command + " --script '" + dir + "/script.txt'");
        } else {
            run = runCommand(command + " --at 1.5");
        }
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.has("log info: Новая игра")) << ::testing::PrintToString(run.lines);
        EXPECT_TRUE(run.has("log warning: Cannot save the games profile " + dir +
                            "/games_profile.txt: Is a directory; the game keeps it in memory and "
                            "tries again at the next change"))
            << ::testing::PrintToString(run.lines);
    }
}

// --store naming something that is no save file is refused as it stands, with status 2.
TEST(ProgramTest, AStorePathThatIsNotARegularFileIsRefusedWithStatusTwo) {
    std::string dir = scratchDirectory();
    std::filesystem::create_directories(dir + "/save.db");
    // A file inside the directory shows later whether its contents were left alone.
    std::ofstream(dir + "/save.db/keep.txt") << "mine";
    auto run = runRailstop(headless(dir, "--at 0.1"));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(
        run.has("railstop: the save " + dir + "/save.db is not a regular file (it is a directory)"))
        << ::testing::PrintToString(run.lines);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir + "/save.db/keep.txt"));
    // The entries are counted: save.db must be the single one, so the refused launch has neither
    // moved it aside nor left a new file next to it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
}

// A disk that errs for a moment at launch (the first reads of the save fail with EIO): the save
// stays where it is, the game plays on and, a second later, the save is read and back.
TEST(ProgramTest, AReadErrorAtLaunchLeavesTheSaveInPlaceAndItIsBackASecondLater) {
    std::string dir = scratchDirectory();
    // An undisturbed run first puts 777 coins in the save. That number differs from a new player's
    // 200, so the later answers tell which save is in use.
    auto first = runRailstop(headless(dir), "frames 1\nset int money_all 777\n");
    ASSERT_EQ(first.status, 0);
    // The preloaded library is told through the environment which file and which call to fail.
    // AddressSanitizer normally refuses to start when another library is loaded ahead of its
    // runtime, so that check is turned off, and leak detection with it.
    const std::string environment = "LD_PRELOAD='" + std::string(RAILSTOP_KILL_SHIM) +
                                    "' RAILSTOP_KILL_PATH='" + dir +
                                    "/save.db' RAILSTOP_FAIL_CALL=read RAILSTOP_FAIL_COUNT=1 "
                                    "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0";
    // The first print comes one frame in, before the save is tried again, and the second after 1.5
    // seconds, past the one-second retry.
    auto run =
        runRailstop(headless(dir), "frames 1\nprint int money_all\nwait 1.5\nprint int money_all\n",
                    environment);
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
    // The wording matters: "could not be opened" is the passing error, while "could not be read"
    // belongs to a damaged save, which is moved away.
    EXPECT_NE(run.first("log error: Settings store " + dir + "/save.db could not be opened ("), "")
        << ::testing::PrintToString(run.lines);
    EXPECT_TRUE(run.has("int \"money_all\" 200")) << "the blank session before the retry";
    EXPECT_EQ(run.lines.back(), "int \"money_all\" 777");
    // A damaged save is kept under a name with ".broken-" in it. No such name may turn up here,
    // since the file itself is sound.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos)
            << entry.path();
    // A launch without the failing reads looks at what is really on disk: the blank session's 200
    // coins have not replaced the 777.
    auto after = runRailstop(headless(dir), "print int money_all\n");
    EXPECT_TRUE(after.has("int \"money_all\" 777"));
}

// A file the player names on the command line that was never a database is theirs: the game
// refuses it, untouched, rather than moving it aside as it does a damaged save of its own.
TEST(ProgramTest, AStoreNamedOnTheCommandLineThatIsNoDatabaseIsRefusedUntouched) {
    std::string dir = scratchDirectory();
    const std::string notes = "shopping list\nmilk\n";
    std::ofstream(dir + "/save.db") << notes;
    auto run = runRailstop(headless(dir, "--at 0.1"));
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.has("railstop: the file " + dir +
                        "/save.db is not a save of the game (it is no database at all)"))
        << ::testing::PrintToString(run.lines);
    std::ifstream in(dir + "/save.db");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), notes);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos);
}

// A second copy on the same save says the game is already running and does not start.
TEST(ProgramTest, ASecondCopyOnTheSameSaveSaysTheGameIsAlreadyRunning) {
    std::string dir = scratchDirectory();
    Log log;
    // The test process itself plays the first copy. As long as `first` holds the store, the
    // program started below finds the save in use.
    OpenedStore first = openPlayerStore(dir + "/save.db", log);
    ASSERT_NE(first.store, nullptr);
    // "start" is what a new player's launch leaves under this key. With it in place the last run
    // is not a first launch, and the 4321 coins are what it should find.
    first.store->setString("StartGame", "start");
    first.store->setInt("money_all", 4321);
    auto run = runRailstop(headless(dir), "print int money_all\n");
    // Status 1 sets this apart from the refusals with status 2, such as a bad argument or a save
    // path that is a directory.
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(
        run.has("railstop: the game is already running (its save " + dir + "/save.db is in use)"))
        << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.first("int "), "") << "the second copy must not play";
    // The store must be let go before the next launch, or that one would be turned away as well.
    // Its answer of 4321 then shows that the refused copy changed nothing.
    first.store.reset();
    auto after = runRailstop(headless(dir), "print int money_all\n");
    EXPECT_TRUE(after.has("int \"money_all\" 4321"));
}

// The notice sits under the title, where the upgrades and settings panels open: an open panel
// stands over it and its buttons take their taps.
TEST(ProgramTest, APanelOpenedOverTheSaveNoticeTakesItsOwnTaps) {
    std::string dir = scratchDirectory();
    writeDamagedSave(dir + "/save.db");
    auto run = runRailstop(headless(dir),
                           "set int money_all 600\n"
                           "wait 1.3\n"
                           "tap \"Button Upgrade\"\n"
                           "tap \"Button Buy Station\"\n"
                           "print int Forest\n"
                           "tap \"Button Upgrade\"\n"
                           "tap \"Button Setting\"\n"
                           "tap \"Button Sound\"\n"
                           "tap \"Button Setting\"\n"
                           "print active \"Save Notice\"\n");
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
    EXPECT_TRUE(run.has("tap \"Button Buy Station\" -> \"Button Buy Station\""))
        << ::testing::PrintToString(run.lines);
    EXPECT_TRUE(run.has("int \"Forest\" 1"));
    EXPECT_TRUE(run.has("tap \"Button Sound\" -> \"Button Sound\""));
    EXPECT_TRUE(run.has("active \"Save Notice\" true")) << "still there once the panels close";
}

// The player hears about a save that could not be read once, in the menu, with where it went.
TEST(ProgramTest, TheMenuTellsThePlayerOnceWhereAnUnreadableSaveWasKept) {
    std::string dir = scratchDirectory();
    writeDamagedSave(dir + "/save.db");
    auto run = runRailstop(headless(dir),
                           "frames 1\n"
                           "print active \"Save Notice\"\n"
                           "print text \"Save Notice Text\"\n"
                           "tap \"Save Notice\"\n"
                           "print active \"Save Notice\"\n"
                           "tap \"Button Shop\"\n"
                           "wait 2\n"
                           "key back\n"
                           "wait 2\n"
                           "print scene\n"
                           "print active \"Save Notice\"\n");
    ASSERT_EQ(run.status, 0) << ::testing::PrintToString(run.lines);
    std::vector<std::string> actives;
    for (const auto& line : run.lines)
        if (line.rfind("active \"Save Notice\"", 0) == 0) actives.push_back(line);
    EXPECT_EQ(actives, (std::vector<std::string>{"active \"Save Notice\" true",
                                                 "active \"Save Notice\" false",
                                                 "active \"Save Notice\" false"}));
    std::string text = run.first("text \"Save Notice Text\"");
    EXPECT_NE(text.find("Your save could not be read"), std::string::npos) << text;
    EXPECT_NE(text.find(dir + "/save.db.broken-"), std::string::npos) << text;
    EXPECT_TRUE(run.has("scene \"Menu\""));
    // A healthy save shows no notice.
    auto healthy = runRailstop(headless(dir), "frames 1\nprint active \"Save Notice\"\n");
    EXPECT_TRUE(healthy.has("active \"Save Notice\" false"));
}

// A wait or a frame count that would run for days is a typo: refused at once, with its line.
TEST(ProgramTest, WaitsAndFrameCountsPastTheirLimitsAreScriptErrors) {
    // Each limit is tried far beyond and just beyond: 3600.5 against 3600 seconds, 1000001 against
    // 1000000 frames. 2147483647 is the largest 32-bit int, so it still reads as a number and must
    // be caught by the limit. The messages repeat the value as typed, 1e12 included.
    const std::pair<const char*, const char*> cases[] = {
        {"wait 1e12", "script error line 2: wait 1e12 is longer than the limit of 3600 seconds"},
        {"wait 3600.5",
         "script error line 2: wait 3600.5 is longer than the limit of 3600 seconds"},
        {"frames 2147483647",
         "script error line 2: frames 2147483647 is more than the limit of 1000000"},
        {"frames 1000001", "script error line 2: frames 1000001 is more than the limit of 1000000"},
    };
    std::string dir = scratchDirectory();
    for (auto [command, error] : cases) {
        SCOPED_TRACE(command);
        auto run = runRailstop(headless(dir), std::string("print scene\n") + command + "\n");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.lines.back(), error);
    }
}

TEST(ProgramTest, TheDriverReadsAndWritesTheStoreAndTheClock) {
    std::string dir = scratchDirectory();
    // A fixed date keeps the run independent of the day it is made on. The script mixes reads and
    // writes, and a line starting with # is skipped without an answer.
    auto run = runRailstop(headless(dir, "--date 2026-03-05T10:00"),
                           "# a comment line\n"
                           "print str StartGame\n"
                           "set int \"My Key\" 42\n"
                           "print int \"My Key\"\n"
                           "set str Sound Off\n"
                           "print str Sound\n"
                           "frames 6\n"
                           "print time\n"
                           "print screen\n"
                           "print count \"Main Camera\"\n"
                           "print active Nowhere\n"
                           "print static DorVorn GameOver\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("log info: Новая игра"));
    EXPECT_TRUE(run.has("str \"StartGame\" \"start\""));
    EXPECT_TRUE(run.has("int \"My Key\" 42"));
    EXPECT_TRUE(run.has("str \"Sound\" \"Off\""));
    // Six frames make 0.1 seconds, so a headless frame is 1/60 of a second. None of the commands
    // before "frames 6" moves the clock.
    EXPECT_TRUE(run.has("time 0.1"));
    EXPECT_TRUE(run.has("screen 540 960"));
    EXPECT_TRUE(run.has("count \"Main Camera\" 1"));
    // An object that does not exist is answered with "none" and does not end the script as an
    // error.
    EXPECT_TRUE(run.has("active \"Nowhere\" none"));
    EXPECT_TRUE(run.has("static DorVorn GameOver false"));
    // What was written survives into the next launch, which is no first launch any more.
    auto again = runRailstop(headless(dir), "print int \"My Key\"\n");
    EXPECT_TRUE(again.has("int \"My Key\" 42"));
    EXPECT_FALSE(again.has("log info: Новая игра"));
}

TEST(ProgramTest, AStopFromFullSpeedTakesAboutThreeSecondsAndTwentyTwoUnits) {
    std::string dir = scratchDirectory();
    // The stop is sampled at 3.1 and 3.1 + 0.3 = 3.4 seconds after the tap: Dor_Vorn is still true
    // at the first and false at the second. The position is printed before the tap and again at
    // the end.
    auto run = runRailstop(headless(dir, "--scene Game"),
                           "set str Tip Show\n"
                           "frames 1\n"
                           "print pos \"Map Move\"\n"
                           "tap @DorVorn\n"
                           "print field \"Map Move\" MoveMap speed\n"
                           "wait 3.1\n"
                           "print static DorVorn Dor_Vorn\n"
                           "wait 0.3\n"
                           "print static DorVorn Dor_Vorn\n"
                           "print field \"Map Move\" MoveMap speed\n"
                           "print pos \"Map Move\"\n");
    ASSERT_EQ(run.status, 0);
    // The target "@DorVorn" is resolved to an object, and the answer names the one that took the
    // tap.
    EXPECT_EQ(run.first("tap "), "tap \"@DorVorn\" -> \"Tap Area\"");
    // The speed is printed straight after the tap with no frame between, so it is still the full
    // 14.
    EXPECT_TRUE(run.has("field \"Map Move\" MoveMap speed 14"));
    EXPECT_TRUE(run.has("static DorVorn Dor_Vorn true"));
    EXPECT_TRUE(run.has("static DorVorn Dor_Vorn false"));
    EXPECT_TRUE(run.has("field \"Map Move\" MoveMap speed 0"));
    // The last number on a "pos" line is taken as z: everything after the final space is
    // converted.
    auto zOf = [](const std::string& line) { return std::stof(line.substr(line.rfind(' ') + 1)); };
    std::vector<float> zs;
    for (auto& l : run.lines)
        if (l.rfind("pos \"Map Move\"", 0) == 0) zs.push_back(zOf(l));
    ASSERT_EQ(zs.size(), 2u);
    // The map moves towards smaller z, so the first position minus the second is positive. An even
    // slowdown from 14 to 0 in about 3.2 seconds covers 14 * 3.2 / 2 = 22.4 units, within 0.8 of
    // 22.6.
    EXPECT_NEAR(zs[0] - zs[1], 22.6, 0.8);
}

}  // namespace
}  // namespace rs
