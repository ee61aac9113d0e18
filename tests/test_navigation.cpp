// Getting around the game through the real program: menu, depot, shop, settings, leaderboards,
// a whole run and back, and the fade that covers every change of scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "menu/controller_butons.h"
#include "menu/transition_between_scenes.h"
#include "platform/offline_services.h"
#include "run_binary.h"

namespace rs {
namespace {

using testing::ProgramRun;
using testing::runRailstop;
using testing::scratchDirectory;

// The newline at the end makes this a whole driver command, so it can be dropped between any two
// others. Its object, component and field must match the prefix that alphas() strips from the
// answers.
const std::string kAlpha = "print field \"Main Camera\" TransitionBetweenScenes alpha\n";

// The save lies in a scratch directory asked for on each call, and tests here count on it being
// new: the lost run starts from a new player's 200 coins. Extra arguments in `more` follow the
// store path.
ProgramRun play(const std::string& script, const std::string& more = "") {
    std::string dir = scratchDirectory();
    return runRailstop("--headless --seed 7 --store '" + dir + "/save.db' " + more, script);
}

// Every answer starting with `prefix`, in order, without the prefix.
std::vector<std::string> answers(const ProgramRun& run, const std::string& prefix) {
    std::vector<std::string> out;
    // Searching backwards from position 0 can match nowhere but at the start, so this is a plain
    // "starts with". With the prefix "scene ", the line scene "Menu" gives "Menu" with its quotes
    // kept.
    for (auto& line : run.lines)
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    return out;
}

// The result holds one number for each kAlpha in the script, in script order, and the tests index
// it that way. An answer that is no number makes std::stof throw, which fails the test instead of
// shifting the later values down.
std::vector<float> alphas(const ProgramRun& run) {
    std::vector<float> out;
    for (auto& value : answers(run, "field \"Main Camera\" TransitionBetweenScenes alpha "))
        out.push_back(std::stof(value));
    return out;
}

TEST(NavigationTest, ALaunchLandsInTheMenuOnceItsFadeIn) {
    // The samples fall at 0, 0.6 and 0.6 + 0.7 = 1.3 seconds: fully covered, about half faded, and
    // clear. The other scripts wait the same 1.3 seconds before their first tap, so they start
    // from an uncovered menu.
    auto run = play("print scene\n" + kAlpha + "wait 0.6\n" + kAlpha + "wait 0.7\n" + kAlpha);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(answers(run, "scene "), std::vector<std::string>{"\"Menu\""});
    auto a = alphas(run);
    // This must stop the test when an answer is lacking, as the lines below index the vector
    // without a check.
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FLOAT_EQ(a[0], 1);
    EXPECT_GT(a[1], 0.4f);
    EXPECT_LT(a[1], 0.6f);
    EXPECT_FLOAT_EQ(a[2], 0);
}

// Out of the menu and back, each way there is: the change waits a second behind the fade-out and
// the new scene comes in under a fade-in.
TEST(NavigationTest, TheDepotAndTheShopAreLeftByTheirBackButtonOrTheBackKey) {
    // `go` and `back` are whole driver commands pasted into the script, while `scene` is a bare
    // name that gets its quotes further down, where it is compared with the answers.
    struct Case {
        const char* go;
        const char* scene;
        const char* back;
    };
    const Case cases[] = {
        {"tap \"Button Depot\"", "Create Train", "key back"},
        {"tap \"Button Depot\"", "Create Train", "keydown back"},
        {"tap \"Button Depot\"", "Create Train", "tap \"Button Back\""},
        {"tap \"Button Shop\"", "Shop", "tap \"Button Back\""},
        {"tap \"Button Shop\"", "Shop", "key back"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.go) + " / " + c.back);
        // The two samples stand on either side of the one-second delay: 0.9 seconds after the tap
        // the old scene is still up, and at 0.9 + 0.2 = 1.1 seconds the new one has just come in.
        // The same block serves the way out and the way back.
        std::string change =
            "wait 0.9\nprint scene\n" + kAlpha + "wait 0.2\nprint scene\n" + kAlpha;
        // In the "keydown back" case the key stays down right through the return to the menu and
        // is let go only afterwards. The last 1.5 seconds are longer than the delay of a scene
        // change, so a held key that counted twice would show up in the final scene and alpha.
        auto run = play("wait 1.3\n" + std::string(c.go) + "\n" + change + "wait 1.3\n" + kAlpha +
                        c.back + "\n" + change + "keyup back\nwait 1.5\nprint scene\n" + kAlpha);
        ASSERT_EQ(run.status, 0);
        std::string there = "\"" + std::string(c.scene) + "\"";
        // Five answers: the menu just before the first change, the other scene after it, that
        // scene again just before the way back, the menu after it, and the menu at the end.
        EXPECT_EQ(answers(run, "scene "),
                  (std::vector<std::string>{"\"Menu\"", there, there, "\"Menu\"", "\"Menu\""}));
        auto a = alphas(run);
        ASSERT_EQ(a.size(), 6u);
        // Each way yields three alphas: before the change, after it, and settled. The ways
        // therefore begin at 0 and 3, and the settled values are a[2] and a[5].
        for (int leg : {0, 3}) {
            EXPECT_GT(a[leg], 0.6f) << "covering before the change";
            EXPECT_LT(a[leg], 0.9f);
            // The sample is taken about 0.1 seconds into the fade-in, so the cover is still nearly
            // full. Being below 1 as well shows that the fade has begun to move.
            EXPECT_GT(a[leg + 1], 0.75f) << "the new scene starts covered";
            EXPECT_LT(a[leg + 1], 1);
        }
        EXPECT_FLOAT_EQ(a[2], 0);
        EXPECT_FLOAT_EQ(a[5], 0) << "back in the menu, and it stays";
    }
}

TEST(NavigationTest, TheSoundSwitchAndTheMenuPanelsTakeTurns) {
    auto run = play(
        "wait 1.3\n"
        "print active \"Panel Settings\"\n"
        "print active \"Button Play\"\n"
        "tap \"Button Setting\"\n"
        "print active \"Panel Settings\"\n"
        "print active \"Button Play\"\n"
        "print active Tick\n"
        "tap \"Button Sound\"\n"
        "print str Sound\n"
        "print active Tick\n"
        "tap \"Button Sound\"\n"
        "print str Sound\n"
        "print active Tick\n"
        "tap \"Button Upgrade\"\n"
        "print active \"Panel Upgrades\"\n"
        "print active \"Panel Settings\"\n"
        "print active \"Button Play\"\n"
        "tap \"Button Upgrade\"\n"
        "print active \"Panel Upgrades\"\n"
        "print active \"Button Play\"\n");
    ASSERT_EQ(run.status, 0);
    // All "active" answers land in one list whatever object they name, so this must follow the
    // script's prints one for one. The driver quotes names in its answers even where the script
    // leaves them bare, as with Tick.
    EXPECT_EQ(answers(run, "active "),
              (std::vector<std::string>{
                  "\"Panel Settings\" false", "\"Button Play\" true",     // nothing open
                  "\"Panel Settings\" true", "\"Button Play\" false",     // settings open
                  "\"Tick\" true", "\"Tick\" false", "\"Tick\" true",     // the switch
                  "\"Panel Upgrades\" true", "\"Panel Settings\" false",  // one closes the other
                  "\"Button Play\" false",                                // still a panel open
                  "\"Panel Upgrades\" false", "\"Button Play\" true",     // closed: Play is back
              }));
    // The setting is printed after each tap and not before the first. The first tap stores "Off"
    // and the second "On", in step with Tick going false and then true.
    EXPECT_EQ(answers(run, "str "),
              (std::vector<std::string>{"\"Sound\" \"Off\"", "\"Sound\" \"On\""}));
}

TEST(NavigationTest, TheLeaderboardsScreenOpensOverTheMenuOrSaysWhyNot) {
    struct Case {
        const char* faults;
        bool opens;
    };
    for (const Case& c : {Case{"none", true}, Case{"leaderboard-fails", false}}) {
        SCOPED_TRACE(c.faults);
        // The fault is set before the button is tapped, so it is in force when the leaderboards
        // are asked for. One frame runs after the back key so that the game can act on it before
        // the next print.
        auto run = play("service-faults " + std::string(c.faults) +
                        "\n"
                        "wait 1.3\n"
                        "tap \"Button Leaderboard\"\n"
                        "wait 0.5\n"
                        "print active \"Leaderboards Screen\"\n"
                        "key back\n"
                        "frames 1\n"
                        "print active \"Leaderboards Screen\"\n"
                        "print scene\n");
        ASSERT_EQ(run.status, 0);
        const std::string prefix = "log info: Failed to Get leaderboards Intent ";
        std::string failure = run.first(prefix);
        if (c.opens) {
            EXPECT_EQ(failure, "");
            // "none" means that no such object exists, where an inactive one would answer false.
            // The back key thus removes the screen and does not just hide it.
            EXPECT_EQ(answers(run, "active "),
                      (std::vector<std::string>{"\"Leaderboards Screen\" true",
                                                "\"Leaderboards Screen\" none"}));
        } else {
            EXPECT_GT(failure.size(), prefix.size()) << "the error follows";
            EXPECT_EQ(answers(run, "active "),
                      (std::vector<std::string>{"\"Leaderboards Screen\" none",
                                                "\"Leaderboards Screen\" none"}));
        }
        // The back key was the screen's, or nobody's: the menu stays.
        EXPECT_EQ(answers(run, "scene "), std::vector<std::string>{"\"Menu\""});
    }
}

// The board the game submits its best scores to is shown by what it is, not by its identifier.
TEST(NavigationTest, TheLeaderboardsScreenNamesTheGamesBoard) {
    std::string dir = scratchDirectory();
    // The temporary stream is closed at the end of this statement, so the profile is complete on
    // disk before the program starts. Fields are split by tabs, and the file sits beside the save.
    std::ofstream(dir + "/games_profile.txt")
        << "player\tPlayer\nsigned_in\t1\nbest\t" << kDefaultLeaderboardId
        << "\t12\t2026-12-20T10:00\n";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A copy is needed because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    std::string saved = config ? config : "";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);  // no services.conf: the game's own identifiers
    auto run = runRailstop("--headless --seed 7 --store '" + dir + "/save.db'",
                           "wait 1.3\n"
                           "tap \"Button Leaderboard\"\n"
                           "wait 0.5\n"
                           "print text \"Leaderboard Title\"\n"
                           "print text \"Leaderboard Score\"\n");
    // A variable that was not set before is removed again, not left empty. This comes before the
    // first ASSERT, which would leave the test early and let the changed value reach later tests.
    config ? setenv("XDG_CONFIG_HOME", saved.c_str(), 1) : unsetenv("XDG_CONFIG_HOME");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("text \"Leaderboard Title\" \"Best score\""));
    // The stored moment 2026-12-20T10:00 appears as its date alone.
    EXPECT_TRUE(run.has("text \"Leaderboard Score\" \"Player   12   2026-12-20\""));
}

TEST(NavigationTest, PlayTakesTheMenusTrainIntoTheRun) {
    auto run = play(
        "wait 1.3\n"
        "print field Trains MoveTrain createTrain\n"
        "tap \"Button Play\"\n"
        "wait 0.9\n"
        "print scene\n" +
        kAlpha +
        "wait 0.2\n"
        "print scene\n" +
        kAlpha +
        "print count Trains\n"
        "print field Trains MoveTrain createTrain\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(answers(run, "scene "), (std::vector<std::string>{"\"Menu\"", "\"Game\""}));
    // One "Trains" object after the change means that the run did not put a second train beside
    // the first. Both createTrain answers below are 3, so the train in the run is of the menu's
    // kind.
    EXPECT_TRUE(run.has("count \"Trains\" 1"));
    EXPECT_EQ(answers(run, "field \"Trains\" MoveTrain createTrain "),
              (std::vector<std::string>{"3", "3"}));
    auto a = alphas(run);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_GT(a[0], 0.6f);
    EXPECT_GT(a[1], 0.75f);
    EXPECT_LT(a[1], 1);
}

// Play, stop short at once, pay to go on, stop short again, and let the countdown run out.
TEST(NavigationTest, AWholeLostRunEndsBackInTheMenuWithTheBestScoreKept) {
    // The first stop comes at once and is paid for, which empties the purse. After the second stop
    // nothing is tapped, and the 8 seconds let the countdown end and the menu fade in.
    auto run = play(
        "set int \"Top Score\" 5\n"
        "set str Tip Show\n"
        "wait 1.3\n"
        "tap \"Button Play\"\n"
        "wait 1.3\n"
        "print scene\n"
        "tap @DorVorn\n"
        "wait 4\n"
        "print static DorVorn GameOver\n"
        "print field \"Button coins\" ButtonContinueCoin minusnumcoins\n"
        "print int money_all\n"
        "tap \"Button coins\"\n"
        "print static DorVorn GameOver\n"
        "print int money_all\n"
        "wait 0.5\n"
        "print field \"Panel Game Over\" Animator state\n"
        "tap @DorVorn\n"
        "wait 3\n"
        "print static DorVorn GameOver\n"
        "print field \"Button coins\" ButtonContinueCoin minusnumcoins\n"
        "print field \"Panel Game Over\" Animator state\n"
        "wait 8\n"
        "print scene\n" +
        kAlpha +
        "print int \"Top Score\"\n"
        "print int money_all\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(answers(run, "scene "), (std::vector<std::string>{"\"Game\"", "\"Menu\""}));
    // The middle answer is taken right after the tap on "Button coins", with no wait between them,
    // so paying lifts the game over at once.
    EXPECT_EQ(answers(run, "static DorVorn GameOver "),
              (std::vector<std::string>{"true", "false", "true"}));
    // The price to go on rises from 200 to 400 after one continue.
    EXPECT_EQ(answers(run, "field \"Button coins\" ButtonContinueCoin minusnumcoins "),
              (std::vector<std::string>{"200", "400"}));
    EXPECT_EQ(answers(run, "field \"Panel Game Over\" Animator state "),
              (std::vector<std::string>{"\"Hiding\"", "\"Shown\""}));
    // A new player's 200 coins paid for the one continue.
    EXPECT_EQ(answers(run, "int \"money_all\" "), (std::vector<std::string>{"200", "0", "0"}));
    // A run that stops at once does not beat the 5 stored beforehand, so the old best score
    // stands.
    EXPECT_TRUE(run.has("int \"Top Score\" 5"));
    // std::count compares whole lines, so the message must appear exactly as written, once for
    // each of the two stops.
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "log info: Вы проиграли"), 2);
    auto a = alphas(run);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_FLOAT_EQ(a[0], 0) << "the menu has faded in";
}

// No driver command names a scene, so this one runs in-process.
TEST(NavigationTest, AnUnknownSceneIsLoggedAndTheCurrentSceneRunsOn) {
    testing::GameFixture game;
    game.engine.loadSceneNow("Menu");
    game.wait(1.3);
    // The component is needed to host the sequence started below, since delayedSceneChange takes
    // it and startSequence is called on it.
    auto* button = game.engine.scene().findComponent<ControllerButons>();
    ASSERT_NE(button, nullptr);
    button->startSequence(delayedSceneChange(*button, "Nowhere"));
    // This goes just past the one-second delay, so the failed change has been tried by the time
    // the log is read.
    game.wait(1.1);
    EXPECT_TRUE(game.capture.contains("Scene \"Nowhere\" does not exist"));
    // The error is also the last line captured: nothing is logged after the refused change.
    EXPECT_EQ(game.capture.lines.back().first, LogLevel::Error);
    EXPECT_EQ(game.engine.scene().name(), "Menu");
    // Still answering the player.
    Object& settings = game.find("Panel Settings");
    // The panel is looked up before the tap, while it is still closed. The reference stays good
    // because the scene was not replaced.
    game.tap(game.find("Button Setting"));
    EXPECT_TRUE(settings.activeSelf());
}

}  // namespace
}  // namespace rs
