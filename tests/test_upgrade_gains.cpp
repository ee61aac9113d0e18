// The run shows what the upgrades give: the last stop's pay with the station's part, and the
// braking step the lead locomotive's upgrades shortened.
#include <gtest/gtest.h>

#include "run/upgrade_gains.h"
#include "run_binary.h"

namespace rs {
namespace {

TEST(UpgradeGainsTest, TheLinesSayThePayTheStationsPartAndTheShorterStep) {
    struct Case {
        int pay, stationPart;
        float step;
        int level;
        const char* shown;
    } cases[] = {
        {0, 0, 0.215f, 0, "BRAKING STEP 0.215 s"},
        {1, 0, 0.215f, 0, "+1 A STOP\nBRAKING STEP 0.215 s"},
        {5, 2, 0.163f, 2, "+5 A STOP (STATION +2)\nBRAKING STEP 0.163 s (UPGRADES -0.040 s)"},
        {10, 4, 0.13f, 5, "+10 A STOP (STATION +4)\nBRAKING STEP 0.130 s (UPGRADES -0.085 s)"},
        {3, 0, 0.2f, 1, "+3 A STOP\nBRAKING STEP 0.200 s (UPGRADES -0.015 s)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpgradeGains::describe(c.pay, c.stationPart, c.step, c.level), c.shown);
}

// Through the real program: a station at step 2 and a locomotive braking at step 2.
TEST(UpgradeGainsTest, ARunShowsTheUpgradesOfTheStationAndTheLeadLocomotive) {
    std::string dir = testing::scratchDirectory();
    auto run = testing::runRailstop(
        "--headless --seed 5 --store '" + dir + "/save.db'",
        "set int Forest 2\nset int LF0Level 2\nset str Tip Show\ntap \"Button Play\"\nwait 2\n"
        "print text \"Text Upgrade Gains\"\nautoplay on\nwait 25\n"
        "print text \"Text Upgrade Gains\"\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(
        run.has("text \"Text Upgrade Gains\" \"BRAKING STEP 0.175 s (UPGRADES -0.040 s)\""));
    EXPECT_TRUE(
        run.has("text \"Text Upgrade Gains\" \"+3 A STOP (STATION +2)\\nBRAKING STEP "
                "0.175 s (UPGRADES -0.040 s)\""));
}

}  // namespace
}  // namespace rs
