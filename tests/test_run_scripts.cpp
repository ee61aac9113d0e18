// Whole runs through the real program: good stops, a pass charge, a forced brake, a bad stop.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_binary.h"

namespace rs {
namespace {

using testing::ProgramRun;
using testing::runRailstop;
using testing::scratchDirectory;

ProgramRun run(const std::string& script) {
    std::string dir = scratchDirectory();
    // A returning player's run: the first-run tip is not shown.
    return runRailstop("--headless --seed 11 --scene Game --store '" + dir + "/save.db'",
                       "set str Tip Show\n" + script);
}

TEST(RunScriptTest, AutoplayStopsWellAtPlatformAfterPlatform) {
    auto result =
        run("autoplay on\n"
            "wait 60\n"
            "print static DorVorn GameOver\n"
            "print field \"Controller Score and Top\" ControllerScore_Top Score\n"
            "print int \"Top Score\"\n"
            "print int money_all\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.has("static DorVorn GameOver false"));
    EXPECT_FALSE(result.has("log info: Вы проиграли"));
    std::string score = result.first("field \"Controller Score and Top\"");
    int points = std::stoi(score.substr(score.rfind(' ') + 1));
    EXPECT_GE(points, 5);
    EXPECT_TRUE(result.has("int \"Top Score\" " + std::to_string(points)));
    // A good stop pays one coin at the starting station, plus one a point from the tenth on.
    int bonus = points >= 10 ? points - 9 : 0;
    EXPECT_TRUE(result.has("int \"money_all\" " + std::to_string(200 + points + bonus)));
}

TEST(RunScriptTest, PassingAPlatformWithoutStoppingCostsTwiceItsPay) {
    auto result =
        run("wait 8\n"
            "print int money_all\n"
            "print field Trains ControllerPlatform pass\n"
            "print static DorVorn Dor_Vorn\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.has("int \"money_all\" 198"));
    EXPECT_TRUE(result.has("field \"Trains\" ControllerPlatform pass 1"));
    EXPECT_TRUE(result.has("static DorVorn Dor_Vorn false"));
}

TEST(RunScriptTest, AChargeTheWalletCannotPayEmptiesItAndBrakesTheTrain) {
    auto result =
        run("set int money_all 1\n"
            "wait 8\n"
            "print int money_all\n"
            "print field \"Map Move\" MoveMap Move_train\n"
            "wait 6\n"
            "print static DorVorn GameOver\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.has("int \"money_all\" 0"));
    EXPECT_TRUE(result.has("field \"Map Move\" MoveMap Move_train false"));
    // The forced stop lands past the platform: the run is lost.
    EXPECT_TRUE(result.has("log info: Вы проиграли"));
    EXPECT_TRUE(result.has("static DorVorn GameOver true"));
}

TEST(RunScriptTest, StoppingShortOfThePlatformLosesTheRun) {
    auto result =
        run("frames 2\n"
            "tap @DorVorn\n"
            "wait 4\n"
            "print static DorVorn GameOver\n"
            "print field \"Controller Score and Top\" ControllerScore_Top Score\n"
            "print field \"Button coins\" ButtonContinueCoin minusnumcoins\n"
            "tap @DorVorn\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.has("log info: Вы проиграли"));
    EXPECT_TRUE(result.has("static DorVorn GameOver true"));
    EXPECT_TRUE(result.has("field \"Controller Score and Top\" ControllerScore_Top Score 0"));
    EXPECT_TRUE(result.has("field \"Button coins\" ButtonContinueCoin minusnumcoins 200"));
    // After the loss the field takes no taps: only the first one reached it.
    EXPECT_EQ(
        std::count(result.lines.begin(), result.lines.end(), "tap \"@DorVorn\" -> \"Tap Area\""),
        1);
}

// A script that switches autoplay on plays as the command line asked: here every stop fails
// and the run goes on after a video, not for coins.
TEST(RunScriptTest, AutoplaySwitchedOnByTheScriptPlaysAsTheCommandLineSays) {
    std::string dir = scratchDirectory();
    auto result = runRailstop(
        "--headless --seed 11 --scene Game --autoplay-miss 1 "
        "--autoplay-continue video --store '" +
            dir + "/save.db'",
        "set str Tip Show\nautoplay on\nwait 40\nprint scene\n");
    ASSERT_EQ(result.status, 0);
    EXPECT_TRUE(result.has("log info: Вы проиграли"));
    EXPECT_TRUE(result.has("log info: Ads finished with result: Finished"));
}

TEST(RunScriptTest, TheSameSeedAndScriptPlayTheSameRun) {
    const std::string script = "autoplay on\nwait 40\nprint each \"Platform Check Train\"\n";
    auto first = run(script);
    auto second = run(script);
    EXPECT_EQ(first.lines, second.lines);
}

}  // namespace
}  // namespace rs
