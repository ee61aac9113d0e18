// Progress between runs end to end through the scripted driver: a level-up from one good stop,
// daily rewards across days set with --date and `set date`, both panels in turn, and upgrades
// bought to the top that the next run brakes by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "run_binary.h"
#include "scenes/progression_data.h"

namespace rs {
namespace {

using testing::ProgramRun;
using testing::runRailstop;
using testing::scratchDirectory;

// Runs one headless session of the program on a save file in the scratch directory and hands back
// its exit status and output lines. The seed is fixed at 5, so random draws repeat between runs;
// `more` adds the options a single test needs, such as a date or the autoplayer.
ProgramRun play(const std::string& script, const std::string& more = "") {
    std::string dir = scratchDirectory();
    return runRailstop("--headless --seed 5 --store '" + dir + "/save.db' " + more, script);
}

// Position of the first line equal to `line` at or after `from`, or -1.
int lineAt(const ProgramRun& run, const std::string& line, int from = 0) {
    // A negative `from` counts as 0, so the -1 of a failed search can be passed straight on as the
    // next start. The search is inclusive: to find a later copy of the same line, the caller must
    // pass the last match plus one.
    for (int i = std::max(0, from); i < static_cast<int>(run.lines.size()); ++i)
        if (run.lines[static_cast<std::size_t>(i)] == line) return i;
    return -1;
}

// Into the shop and back, so that the menu opens again.
const std::string kReopen = "tap \"Button Shop\"\nwait 1.5\ntap \"Button Back\"\nwait 1.5\n";

TEST(ProgressScriptTest, OneGoodStopAt79Of80RaisesTheLevelAndTheAutoplayerClosesItsPanel) {
    auto run = play(
        "set int Experience 79\nwait 45\nprint int LevelPlayer\nprint int MaxExperience\n"
        "print str 1\n",
        "--autoplay --autoplay-miss 2 --autoplay-continue close");
    ASSERT_EQ(run.status, 0);
    // Each search starts where the one before it ended, so the indices grow only if the events
    // were logged in this order.
    int lost = lineAt(run, "log info: Вы проиграли");
    int levelUp = lineAt(run, "log info: Level UP", lost);
    int shown = lineAt(run, "log info: Panel New Level", levelUp);
    int closed = lineAt(run, "log info: On panel 3", shown);
    // A missing loss must end the test here: with `lost` at -1, a level-up found anywhere in the
    // output would pass the comparison below.
    ASSERT_GE(lost, 0);
    EXPECT_GT(levelUp, lost) << "the point lands in the menu after the run";
    EXPECT_GT(shown, levelUp);
    EXPECT_GT(closed, shown) << "the autoplayer closes the panel before playing on";
    EXPECT_GT(lineAt(run, "log info: Level speed stop 0", closed), closed) << "and plays again";
    EXPECT_TRUE(run.has("int \"LevelPlayer\" 1"));
    // The expected need is entry 1 of the table, matching the level 1 just reached, and is read
    // from the table so that retuning it does not break the test.
    EXPECT_TRUE(
        run.has("int \"MaxExperience\" " + std::to_string(progression::experienceGetLevel()[1])));
    EXPECT_TRUE(run.has("str \"1\" \"Open\""));
}

// The icons' springs, flights and landings come from the seeded random numbers and game time:
// the same seed and script give the same session, line for line.
TEST(ProgressScriptTest, TheSameSeedFliesTheSameIconsAndGivesTheSameSession) {
    const std::string script =
        "set int Experience 78\nwait 30\nprint int Experience\nprint int money_all\n";
    const std::string options = "--autoplay --autoplay-miss 3 --autoplay-continue close";
    auto first = play(script, options);
    auto second = play(script, options);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(first.lines, second.lines);
    // Two sessions in which nothing happened would also be equal, so at least one level-up has to
    // show in the output.
    EXPECT_GE(std::count(first.lines.begin(), first.lines.end(), "log info: Level UP"), 1);
}

TEST(ProgressScriptTest, TwoDaysInARowGrantTheFirstRewardsAndASecondVisitNothing) {
    // Marking string 6 as Open keeps the level panel out of the way; the next test leaves it unset
    // at the same level and gets that panel too. From 18:00 to 09:30 is only 15.5 hours, yet the
    // second reward is due, so the calendar day counts and not a full 24 hours. The last reopening
    // keeps the date and must pay nothing.
    auto run =
        play("set int LevelPlayer 6\nset str 6 Open\nwait 1.3\n" + kReopen +
                 "print active \"Panel Daily Reward\"\nprint text \"Text Day\"\n"
                 "print int money_all\nwait 0.5\ntap \"Button Ok (Daily Reward)\"\nwait 0.3\n"
                 "print active \"Panel Daily Reward\"\nprint active \"Button Play\"\n"
                 "set date 2026-03-06T09:30\n" +
                 kReopen +
                 "print text \"Text Day\"\nprint int NumDay\nprint int money_all\n"
                 "wait 0.5\ntap \"Button Ok (Daily Reward)\"\n" +
                 kReopen + "print active \"Panel Daily Reward\"\nprint int money_all\n",
             "--date 2026-03-05T18:00");
    ASSERT_EQ(run.status, 0);
    const int day1 = progression::dailyRewards()[0].plusNumCoins;
    const int day2 = progression::dailyRewards()[1].plusNumCoins;
    // The balance is printed before the Ok button is tapped, so the reward is already paid when
    // its panel shows. It starts from the 200 coins of a new save. NumDay counts from zero: 1 goes
    // with "Day 2".
    std::vector<std::string> want = {"active \"Panel Daily Reward\" true",
                                     "text \"Text Day\" \"Day 1\"",
                                     "int \"money_all\" " + std::to_string(200 + day1),
                                     "active \"Panel Daily Reward\" false",
                                     "active \"Button Play\" true",
                                     "text \"Text Day\" \"Day 2\"",
                                     "int \"NumDay\" 1",
                                     "int \"money_all\" " + std::to_string(200 + day1 + day2),
                                     "active \"Panel Daily Reward\" false",
                                     "int \"money_all\" " + std::to_string(200 + day1 + day2)};
    int at = 0;
    for (const std::string& line : want) {
        int found = lineAt(run, line, at);
        EXPECT_GE(found, 0) << line;
        // Stepping past the match makes repeated lines, such as the final balance, match a
        // separate print each. After a miss the position stays put, so one missing line does not
        // hide the rest.
        if (found >= 0) at = found + 1;
    }
}

TEST(ProgressScriptTest, ADailyAndALevelPanelDueTogetherShowOneAfterTheOther) {
    auto run =
        play("set int LevelPlayer 6\nwait 1.3\n" + kReopen +
                 "print active \"Panel Daily Reward\"\nprint active \"Panel New Level\"\n"
                 "print active \"Button Play\"\nwait 0.5\n"
                 "tap \"Button Ok (Daily Reward)\"\nprint active \"Panel New Level\"\n"
                 "print active \"Button Play\"\nwait 0.5\ntap \"Button Ok (New Level)\"\n"
                 "wait 0.3\nprint active \"Panel New Level\"\nprint active \"Button Play\"\n",
             "--date 2026-03-05");
    ASSERT_EQ(run.status, 0);
    // The level panel waits hidden behind the daily one and appears once that is closed; Button
    // Play stays away until both are gone.
    std::vector<std::string> want = {
        "active \"Panel Daily Reward\" true", "active \"Panel New Level\" false",
        "active \"Button Play\" false",       "active \"Panel New Level\" true",
        "active \"Button Play\" false",       "active \"Panel New Level\" false",
        "active \"Button Play\" true"};
    int at = 0;
    for (const std::string& line : want) {
        int found = lineAt(run, line, at);
        EXPECT_GE(found, 0) << line;
        if (found >= 0) at = found + 1;
    }
}

TEST(ProgressScriptTest, UpgradesBoughtToTheTopDisappearAndTheRunBrakesByThem) {
    // A deliberate pace: a second tap within 0.4 s of a bought step is taken for a double tap.
    std::string buys;
    // Alternating the two buttons 0.25 s apart leaves about 0.5 s between taps on the same one,
    // beyond the 0.4 s limit.
    for (int i = 0; i < 5; ++i)
        buys += "tap \"Button Buy Station\"\nwait 0.25\ntap \"Button Buy Train\"\nwait 0.25\n";
    auto run = play("set int money_all 40000\nwait 1.3\ntap \"Button Upgrade\"\nwait 0.2\n" + buys +
                    "print int Forest\nprint int LF0Level\nprint int NumberCells\n"
                    "print int money_all\nprint active \"Button Buy Station\"\n"
                    "print active \"Button Buy Train\"\ntap \"Button Upgrade\"\nwait 0.2\n"
                    "tap \"Button Play\"\nwait 1.5\nprint scene\n"
                    "print field @MoveMap MoveMap time_Stop\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("int \"Forest\" 5"));
    EXPECT_TRUE(run.has("int \"LF0Level\" 5"));
    EXPECT_TRUE(run.has("int \"NumberCells\" 15"));
    // Five steps of one upgrade cost 11500, so both take 23000 and leave 17000. With that much
    // left, a lack of coins cannot be what hides the buttons.
    EXPECT_TRUE(run.has("int \"money_all\" " + std::to_string(40000 - 2 * 11500)));
    EXPECT_TRUE(run.has("active \"Button Buy Station\" false"));
    EXPECT_TRUE(run.has("active \"Button Buy Train\" false"));
    EXPECT_TRUE(run.has("scene \"Game\""));
    // Matches the start of the number only, so further digits after 0.13 pass as well.
    EXPECT_NE(run.first("field ").find("time_Stop 0.13"), std::string::npos) << run.first("field ");
}

}  // namespace
}  // namespace rs
