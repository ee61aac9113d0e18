// The run's good stops become experience in the real menu: icons spring up, fly into the level
// display and each one that lands adds exactly one point; no point is lost or counted twice
// when the menu is left early, and a damaged save never breaks the count.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <tuple>

#include "core/experience_controller.h"
#include "core/manage_player_levels.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "progress_menu_fixture.h"
#include "scenes/progression_data.h"

namespace rs {
namespace {

using testing::ProgressMenu;

class ExperienceTest : public ::testing::TestWithParam<int> {
protected:
    ProgressMenu menu{GetParam()};
    ExperienceController& controller() { return menu.the<ExperienceController>(); }
};

TEST_P(ExperienceTest, EveryIconThatLandsAddsOnePointAndRefreshesTheDisplay) {
    menu.setSave(0, 10, 80);
    menu.open(7);
    EXPECT_EQ(menu.engine.scene().count("Experience Icon"), 7);
    EXPECT_EQ(ControllerScore_Top::Experience, 0) << "taken by the menu as it opens";
    EXPECT_EQ(menu.textOf("Text Experience"), "10/80");
    int landed = 0;
    while (menu.engine.time().time < 3) {
        menu.step();
        int stored = menu.store.getInt("Experience");
        EXPECT_EQ(stored, 10 + (7 - controller().inFlight())) << "one point per landing";
        if (stored != 10 + landed) {
            landed = stored - 10;
            EXPECT_EQ(menu.textOf("Text Experience"), std::to_string(stored) + "/80");
        }
    }
    EXPECT_EQ(menu.store.getInt("Experience"), 17);
    EXPECT_EQ(menu.engine.scene().count("Experience Icon"), 0);
    EXPECT_NEAR(menu.the<ExperienceController>().line_level->size(), 17.0f / 80, 1e-6);
}

TEST_P(ExperienceTest, IconsSpringUpCloseForAShortRunAndWiderForALongOne) {
    for (auto [stops, spread] : {std::tuple{10, 250.0f}, std::tuple{11, 500.0f}}) {
        menu.open(stops);
        Vec3 centre = placeOf(controller().object());
        float farthest = 0;
        for (auto& o : menu.engine.scene().objects()) {
            if (o->name != "Experience Icon") continue;
            Vec3 at = placeOf(*o);
            farthest = std::max({farthest, std::abs(at.x - centre.x), std::abs(at.y - centre.y)});
        }
        EXPECT_LE(farthest, spread + 1e-3) << stops << " stops";
        EXPECT_GT(farthest, spread / 2) << stops << " stops spread out";
    }
}

TEST_P(ExperienceTest, NoGoodStopsNoIcons) {
    menu.open(0);
    EXPECT_EQ(menu.engine.scene().count("Experience Icon"), 0);
    EXPECT_EQ(menu.engine.tweens().running(), 0u);
}

// 79 of 80: the last point raises the level, the bar starts again, the new need comes from the
// table and the level's reward panel opens with its coins.
TEST_P(ExperienceTest, ThePointThatCompletesTheBarRaisesTheLevelAndOpensItsReward) {
    menu.setSave(0, 79, 80);
    int coins = menu.coins();
    menu.open(1);
    menu.waitFor(2);
    EXPECT_EQ(menu.store.getInt("LevelPlayer"), 1);
    EXPECT_EQ(menu.store.getInt("Experience"), 0);
    EXPECT_EQ(menu.store.getInt("MaxExperience"), progression::experienceGetLevel()[1]);
    EXPECT_EQ(menu.capture.count("Level UP"), 1);
    EXPECT_EQ(menu.textOf("Text Level Player"), "1");
    EXPECT_NEAR(controller().line_level->size(), 0, 1e-6);
    EXPECT_TRUE(menu.active("Panel New Level"));
    EXPECT_EQ(menu.store.getString("1"), "Open");
    EXPECT_EQ(menu.coins(), coins + 150);
    EXPECT_FALSE(menu.active("Button Play"));
    EXPECT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(0.3);  // the panel shrinks away
    EXPECT_FALSE(menu.active("Panel New Level"));
    EXPECT_TRUE(menu.active("Button Play"));
}

TEST_P(ExperienceTest, AtTheTopLevelTheBarStartsAgainAndNothingElseChanges) {
    const int top = progression::kMaxLevel;
    menu.setSave(top, 379, 380);
    menu.open(1);
    menu.waitFor(2);
    EXPECT_EQ(menu.store.getInt("LevelPlayer"), top);
    EXPECT_EQ(menu.store.getInt("Experience"), 0);
    EXPECT_EQ(menu.store.getInt("MaxExperience"), 380);
    EXPECT_FALSE(menu.active("Panel New Level"));
}

// Leaving the menu with icons in the air: what has landed is stored, the rest waits in the run's
// counter and lands at the next visit. Nothing is lost and nothing counts twice.
TEST_P(ExperienceTest, LeavingWithIconsInFlightLosesNoPointAndCountsNoneTwice) {
    for (double leaveAfter : {0.1, 0.9, 1.2}) {
        SCOPED_TRACE(leaveAfter);
        menu.setSave(0, 0, 80);
        menu.open(15);
        menu.waitFor(leaveAfter);
        int stored = menu.store.getInt("Experience");
        EXPECT_LT(stored, 15);
        menu.engine.loadSceneNow("Shop");
        EXPECT_EQ(stored + ControllerScore_Top::Experience, 15);
        menu.waitFor(2);
        EXPECT_EQ(menu.store.getInt("Experience"), stored) << "nothing lands outside the menu";
        menu.open(ControllerScore_Top::Experience);
        menu.waitFor(2);
        EXPECT_EQ(menu.store.getInt("Experience"), 15);
        EXPECT_EQ(ControllerScore_Top::Experience, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ExperienceTest, ::testing::Values(30, 60, 144));

// A damaged save: the stored values are put back inside 0 <= points < need, need >= 1, and a
// point is counted from there. Nothing loops, nothing indexes outside the table.
struct Damaged {
    int level, experience, maxExperience;
    int wantLevel, wantExperience;
    int wantMax;  // kTableNeed: the designers' entry for the level reached
    const char* why;
};
constexpr int kTableNeed = -1;

class DamagedExperienceTest : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedExperienceTest, OnePointFromADamagedSaveLeavesSoundValues) {
    const Damaged& c = GetParam();
    ProgressMenu menu;
    menu.setSave(c.level, c.experience, c.maxExperience);
    menu.open();
    menu.the<ExperienceController>().CheckLevel();
    EXPECT_EQ(menu.store.getInt("LevelPlayer"), c.wantLevel) << c.why;
    EXPECT_EQ(menu.store.getInt("Experience"), c.wantExperience) << c.why;
    int wantMax =
        c.wantMax == kTableNeed ? progression::experienceGetLevel()[c.wantLevel] : c.wantMax;
    EXPECT_EQ(menu.store.getInt("MaxExperience"), wantMax) << c.why;
    menu.the<ExperienceController>().checkLevelUI();
    float bar = menu.the<ExperienceController>().line_level->size();
    EXPECT_TRUE(bar >= 0 && bar <= 1) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Saves, DamagedExperienceTest,
    ::testing::Values(
        Damaged{0, -5, 80, 0, 1, 80, "points below zero count from zero"},
        Damaged{0, 200, 80, 1, 0, kTableNeed, "points beyond the need fill the bar"},
        Damaged{2, 0, 0, 2, 1, kTableNeed, "a need of 0 becomes the table's"},
        Damaged{2, 3, -7, 2, 4, kTableNeed, "a negative need becomes the table's"},
        Damaged{3, INT_MAX, INT_MAX, 4, 0, kTableNeed, "the biggest numbers do not overflow"},
        Damaged{-4, 0, 80, 0, 1, 80, "a level below zero is level 0"},
        Damaged{99, 0, 1, 99, 0, 1, "beyond the top: the bar starts again, the level stays"}));

// A table shorter than the levels reached: the last entry stands, with a warning.
TEST(ExperienceTableTest, AShortOrEmptyTableNeverIndexesOutside) {
    ProgressMenu menu;
    auto& controller = menu.the<ExperienceController>();
    menu.setSave(1, 89, 90);
    controller.ExperienceGetLevel = {80, 90};
    controller.CheckLevel();
    EXPECT_EQ(menu.store.getInt("LevelPlayer"), 2);
    EXPECT_EQ(menu.store.getInt("MaxExperience"), 90);
    EXPECT_TRUE(menu.capture.contains("No experience entry for level 2; the last one stands"));
    controller.ExperienceGetLevel.clear();
    menu.setSave(2, 0, 0);
    controller.CheckLevel();
    EXPECT_EQ(menu.store.getInt("MaxExperience"), 80);
    EXPECT_EQ(menu.store.getInt("Experience"), 1);
}

}  // namespace
}  // namespace rs
