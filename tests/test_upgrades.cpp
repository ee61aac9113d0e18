// Station and locomotive upgrades in the real menu: prices by level, refusals, the depot cells
// at station level 3, the buttons gone at level 5, and a run that pays and brakes by them.
#include <gtest/gtest.h>

#include "core/buttons_level_upgrades.h"
#include "core/player_state.h"
#include "platform/ui.h"
#include "progress_menu_fixture.h"
#include "run/controller_platform.h"
#include "run/move_map.h"
#include "scenes/catalogue.h"
#include "shop_rig.h"

namespace rs {
namespace {

using testing::ProgressMenu;

// Fixture for the tests whose outcome must not depend on the frame rate: the parameter is frames a
// second. Each test writes its levels and coins into menu.store first, then calls openPanel, so
// the menu starts from the saved state the test wants.
class UpgradesTest : public ::testing::TestWithParam<int> {
protected:
    UpgradesTest() : menu(GetParam()) {}
    // Opens the menu and then its upgrade panel, with a step after each so the next tap meets a
    // settled scene. It may be called again within a test to see what a later visit shows. A
    // failed ASSERT here returns only from this helper; the test that called it goes on.
    void openPanel() {
        menu.open();
        menu.step();
        ASSERT_TRUE(menu.tapOn("Button Upgrade"));
        menu.step();
    }
    int errors() { return menu.engine.scene().count("Text Error"); }
    ProgressMenu menu;
};

// One purchase attempt: the saved level and coins before the tap, and what the store must hold
// after it. A row whose wantLevel equals its level is a refusal.
struct Purchase {
    const char* button;
    const char* key;
    int level, coins;
    int wantLevel, wantCoins, wantCells;
    const char* why;
};

// Kept apart from UpgradesTest because its parameter is a purchase rather than a frame rate; the
// test builds its own default menu.
class StationPurchaseTest : public ::testing::TestWithParam<Purchase> {};

TEST_P(StationPurchaseTest, ABuyTakesTheLevelsPriceOrRefusesWithNeedCoins) {
    const Purchase& c = GetParam();
    ProgressMenu menu;
    menu.store.setInt(c.key, c.level);
    menu.store.setInt("money_all", c.coins);
    // The saved cell count has to agree with the starting level, 15 from level 3 and 6 below it,
    // so that a change in it can only come from the purchase.
    menu.store.setInt("NumberCells", c.level >= 3 ? 15 : 6);
    menu.open();
    menu.step();
    ASSERT_TRUE(menu.tapOn("Button Upgrade"));
    menu.step();
    // The tap has to land even when the purchase will be refused: the button stays tappable
    // without enough coins, and the refusal shows in the store and the error text.
    ASSERT_TRUE(menu.tapOn(c.button)) << c.why;
    EXPECT_EQ(menu.store.getInt(c.key), c.wantLevel) << c.why;
    EXPECT_EQ(menu.coins(), c.wantCoins) << c.why;
    EXPECT_EQ(menu.store.getInt("NumberCells"), c.wantCells) << c.why;
    // A refusal leaves exactly one error text in the scene and a purchase leaves none. With level
    // 4 and 4499 coins, wantLevel is 4 as well, so one is expected.
    bool refused = c.wantLevel == c.level;
    EXPECT_EQ(menu.engine.scene().count("Text Error"), refused ? 1 : 0) << c.why;
    if (refused) {
        EXPECT_EQ(menu.textOf("Text Error"), "NEED COINS");
    }
}

// The steps cost 500, 1000, 2500, 3000 and 4500 from level 0 to level 4. So 2600 coins at level 2
// leave 100, and 4499 at level 4 is one short. The cell count moves only on the station's step
// from 2 to 3.
INSTANTIATE_TEST_SUITE_P(
    Prices, StationPurchaseTest,
    ::testing::Values(
        Purchase{"Button Buy Station", "Forest", 0, 500, 1, 0, 6, "the exact price leaves 0"},
        Purchase{"Button Buy Station", "Forest", 0, 499, 0, 499, 6, "one coin short"},
        Purchase{"Button Buy Station", "Forest", 2, 2600, 3, 100, 15, "level 3 opens 15 cells"},
        Purchase{"Button Buy Station", "Forest", 3, 3000, 4, 0, 15, "cells stay 15"},
        Purchase{"Button Buy Station", "Forest", 4, 4499, 4, 4499, 15, "the top step is dear"},
        Purchase{"Button Buy Train", "LF0Level", 0, 1000, 1, 500, 6, "the lead's own level"},
        Purchase{"Button Buy Train", "LF0Level", 1, 999, 1, 999, 6, "level 1 costs 1000"}));

// The two tracks start at different levels, so a button that read the other's key would show the
// wrong price: level 0 gives 500 and level 2 gives 2500. The train's price_upgrade is checked
// beside its caption, since the two could drift apart.
TEST_P(UpgradesTest, ThePriceShownIsTheLevelsWhateverTheButtonStartedWith) {
    menu.store.setInt("Forest", 0);
    menu.store.setInt("LF0Level", 2);
    openPanel();
    Object* station = menu.engine.scene().findAny("Button Buy Station");
    ASSERT_NE(station, nullptr);
    EXPECT_EQ(station->findChild("Text Price")->getComponent<Text>()->text, "500");
    Object* train = menu.engine.scene().findAny("Button Buy Train");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->findChild("Text Price")->getComponent<Text>()->text, "2500");
    EXPECT_EQ(train->getComponent<ButtonsLevelUpgrades>()->price_upgrade, 2500);
}

// The fifth step bought: the button is gone from the next frame, a tap then buys nothing, and it
// stays gone whenever the menu opens again.
TEST_P(UpgradesTest, AfterTheFifthStepTheButtonIsGoneForGood) {
    // One step below the top, with coins to spare after the 4500, so a further purchase could not
    // fail merely for want of money.
    menu.store.setInt("Forest", 4);
    menu.store.setInt("money_all", 10000);
    openPanel();
    ASSERT_TRUE(menu.tapOn("Button Buy Station"));
    EXPECT_EQ(menu.store.getInt("Forest"), 5);
    EXPECT_FALSE(menu.active("Button Buy Station"));
    // The result of this tap is ignored on purpose, as the button is already hidden; the unchanged
    // level and the single payment of 4500 are what count.
    menu.tapOn("Button Buy Station");
    EXPECT_EQ(menu.store.getInt("Forest"), 5);
    EXPECT_EQ(menu.coins(), 10000 - 4500);
    // Opening the menu again shows that the button's absence follows from the saved level and not
    // just from the tap that bought it.
    openPanel();
    EXPECT_FALSE(menu.active("Button Buy Station"));
    EXPECT_TRUE(menu.active("Button Buy Train"));
}

// A finger that bounces, or a double tap on the price the player read, buys one step of each
// button; a deliberate tap a moment later buys the next.
TEST_P(UpgradesTest, TwoQuickTapsBuyOneStep) {
    menu.store.setInt("Forest", 0);
    menu.store.setInt("LF0Level", 0);
    menu.store.setInt("money_all", 10000);
    openPanel();
    for (const char* name : {"Button Buy Station", "Button Buy Train"}) {
        SCOPED_TRACE(name);
        // Both buttons spend from the same coins, so the balance is taken afresh for each: 10000
        // before the station, 8500 before the train.
        int before = menu.coins();
        ASSERT_TRUE(menu.tapOn(name));
        // The second tap does reach the button, which must ignore it. Had it bought too, the cost
        // would be 500 + 1000 = 1500 instead of 500, although the caption already shows the next
        // price.
        ASSERT_TRUE(menu.tapOn(name));
        EXPECT_EQ(before - menu.coins(), 500);
        EXPECT_EQ(
            menu.engine.scene().findAny(name)->findChild("Text Price")->getComponent<Text>()->text,
            "1000");
        // Half a second is enough for the next tap to count as deliberate; it buys the 1000 step,
        // bringing the total for this button to 1500.
        menu.waitFor(0.5);
        ASSERT_TRUE(menu.tapOn(name));
        EXPECT_EQ(before - menu.coins(), 1500);
    }
    EXPECT_EQ(menu.store.getInt("Forest"), 2);
    EXPECT_EQ(menu.store.getInt("LF0Level"), 2);
}

// Taps in a burst, each within a moment of the one before, buy one step however long the burst
// lasts; the two buttons keep their own bursts.
TEST_P(UpgradesTest, ABurstOfTapsBuysOneStep) {
    menu.store.setInt("Forest", 0);
    menu.store.setInt("LF0Level", 0);
    menu.store.setInt("money_all", 10000);
    openPanel();
    // Six rounds at least 0.15 s apart put the last tap 0.75 s or more after the first. That is
    // longer than the 0.5 s after which a tap buys again, so a pause counted from the first
    // purchase, not from the latest tap, would let a second step through.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(menu.tapOn("Button Buy Station"));
        ASSERT_TRUE(menu.tapOn("Button Buy Train"));
        menu.waitFor(0.15);
    }
    EXPECT_EQ(menu.store.getInt("Forest"), 1);
    EXPECT_EQ(menu.store.getInt("LF0Level"), 1);
    EXPECT_EQ(menu.coins(), 10000 - 500 - 500);
    menu.waitFor(0.5);
    ASSERT_TRUE(menu.tapOn("Button Buy Station"));
    EXPECT_EQ(menu.store.getInt("Forest"), 2) << "a tap after the burst has settled buys again";
}

TEST_P(UpgradesTest, BoughtStepsShowAndThePressSinksTheCaptionBySeven) {
    menu.store.setInt("Forest", 2);
    openPanel();
    auto& station =
        *menu.engine.scene().findAny("Button Buy Station")->getComponent<ButtonsLevelUpgrades>();
    // One image for each of the five steps. At level 2 the images at index 0 and 1 stand for
    // bought steps, so index 1 is the last to carry NewLevel and index 2 the first without it.
    ASSERT_EQ(station.imagesLevel.size(), 5u);
    EXPECT_EQ(station.imagesLevel[1]->sprite, station.NewLevel);
    EXPECT_NE(station.imagesLevel[2]->sprite, station.NewLevel);
    auto point = menu.engine.tapPoint(station.object());
    ASSERT_TRUE(point);
    // Press and release go into separate frames so the pressed look can be checked between them.
    // The release is 2000 units away from the press, to end off the button.
    FrameInput down, up;
    down.pointer.push_back({PointerEvent::Kind::Press, *point});
    up.pointer.push_back({PointerEvent::Kind::Release, *point + Vec2{0, 2000}});
    menu.engine.frame(menu.dt, down);
    auto* caption = station.object().findChild("Text Name")->getComponent<RectTransform>();
    // Both offsets move by the same -7, so the caption shifts down without changing its size.
    EXPECT_EQ(caption->offsetMin, (Vec2{0, -7}));
    EXPECT_EQ(caption->offsetMax, (Vec2{0, -7}));
    menu.engine.frame(menu.dt, up);
    EXPECT_EQ(caption->offsetMin, (Vec2{0, 0}));
    EXPECT_EQ(menu.store.getInt("Forest"), 2) << "released elsewhere: no click";
}

// A train whose head is no locomotive has nothing to upgrade.
TEST_P(UpgradesTest, WithoutALocomotiveAtTheHeadTheTrainButtonSaysNeedTrainAndHides) {
    // The lookup below still finds the button while it is hidden, and its text is set all the
    // same. activeSelf reads the button's own flag, so a closed parent could not make this pass.
    menu.store.setString("Locomotive", "WF0");
    openPanel();
    Object* train = menu.engine.scene().findAny("Button Buy Train");
    ASSERT_NE(train, nullptr);
    EXPECT_FALSE(train->activeSelf());
    EXPECT_EQ(train->findChild("Description")->getComponent<Text>()->text, "Need Train");
}

// The run reads the new levels: the station's pay and the locomotive's braking step.
TEST_P(UpgradesTest, ARunAfterwardsPaysAndBrakesByTheNewLevels) {
    // Neither level is set, so each first step costs 500 and 1000 of the 2000 coins remain.
    menu.store.setInt("money_all", 2000);
    openPanel();
    ASSERT_TRUE(menu.tapOn("Button Buy Station"));
    menu.waitFor(0.2);
    ASSERT_TRUE(menu.tapOn("Button Buy Train"));
    EXPECT_EQ(menu.coins(), 1000);
    ASSERT_TRUE(menu.tapOn("Button Upgrade"));
    menu.step();
    ASSERT_TRUE(menu.tapOn("Button Play"));
    menu.waitFor(1.2);
    // The lookups below need objects of the run, so the test stops here if the scene has not
    // changed within the 1.2 s.
    ASSERT_EQ(menu.engine.scene().name(), "Game");
    auto& platform = menu.the<ControllerPlatform>();
    // One step on each track: the station goes from 1 coin a stop to 2, and the braking step from
    // 0.215 s to 0.2 s.
    EXPECT_EQ(platform.money_plus(), 2);
    EXPECT_FLOAT_EQ(menu.the<MoveMap>().time_Stop, 0.2f);
}

// What a button says it gives, by its level and, for the locomotive, by the model at the head.
struct DescriptionCase {
    const char* button;
    const char* lead;  // the saved train's first place
    int level;
    const char* now;
    const char* next;
    const char* why;
};

class UpgradeDescriptionTest : public ::testing::TestWithParam<DescriptionCase> {};

std::string childText(Object& parent, const std::string& name) {
    Object* child = parent.findChild(name);
    return child ? child->getComponent<Text>()->text : "<none>";
}

TEST_P(UpgradeDescriptionTest, SaysWhatTheLevelGivesAndWhatTheNextStepAdds) {
    const DescriptionCase& c = GetParam();
    ProgressMenu menu;
    menu.store.setString("Locomotive", c.lead);
    menu.store.setInt(c.lead, 1);
    menu.store.setInt("Forest", c.level);
    // The braking level is saved under a key derived from the lead's model, so the row's level
    // reaches whichever locomotive is at the head. Station and locomotive get the same level; the
    // row's button decides which is checked.
    menu.store.setInt(brakingLevelKey(modelIdOf(c.lead)), c.level);
    menu.open();
    menu.step();
    ASSERT_TRUE(menu.tapOn("Button Upgrade"));
    menu.step();
    Object* button = menu.engine.scene().findAny(c.button);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->activeInHierarchy());
    EXPECT_EQ(childText(*button, "Level Description"), c.now) << c.why;
    EXPECT_EQ(childText(*button, "Description"), c.next) << c.why;
}

// Step 3 is the odd one on both tracks: the station stays at 3 coins and gains cells, and braking
// stays at 0.175 s. The two locomotives at level 2 therefore differ only in whether there is an
// ability to open.
INSTANTIATE_TEST_SUITE_P(
    Steps, UpgradeDescriptionTest,
    ::testing::Values(
        DescriptionCase{"Button Buy Station", "LF0B", 0, "Now: 1 coin a stop, 6 depot cells",
                        "Next step: 2 coins a stop", "a new player's station"},
        DescriptionCase{"Button Buy Station", "LF0B", 2, "Now: 3 coins a stop, 6 depot cells",
                        "Next step: 15 depot cells", "step 3 pays alike and opens cells"},
        DescriptionCase{"Button Buy Station", "LF0B", 4, "Now: 4 coins a stop, 15 depot cells",
                        "Next step: 5 coins a stop", "the last step"},
        DescriptionCase{"Button Buy Train", "LF0B", 0, "Now: Bluebell brakes in steps of 0.215 s",
                        "Next step: steps of 0.2 s", "a new player's locomotive"},
        DescriptionCase{"Button Buy Train", "LF0B", 2, "Now: Bluebell brakes in steps of 0.175 s",
                        "Next step: the same braking (Bluebell has no ability)",
                        "step 3 brakes alike and Bluebell has no ability to open"},
        DescriptionCase{"Button Buy Train", "LF1O", 2, "Now: Workhorse brakes in steps of 0.175 s",
                        "Next step: its ability (every 3rd stop pays double coins)",
                        "step 3 opens the head's ability"},
        DescriptionCase{"Button Buy Train", "LF1O", 3,
                        "Now: Workhorse brakes in steps of 0.175 s, with its ability",
                        "Next step: steps of 0.155 s", "the ability stays"}),
    [](const auto& p) {
        // Button, lead and level together are different for every row, which gtest needs because
        // it rejects repeated test names.
        return testing::caseName(std::string(p.param.button) + " " + p.param.lead + " " +
                                 std::to_string(p.param.level));
    });

// A bought step shows at once in what the button says.
TEST_P(UpgradesTest, APurchaseMovesTheDescriptionsOnAtOnce) {
    // The step from 2 to 3 changes both lines at once: the cells go from 6 to 15 while the pay
    // stays at 3, and the next step becomes the 4 coins of level 4.
    menu.store.setInt("Forest", 2);
    menu.store.setInt("money_all", 5000);
    openPanel();
    Object& station = *menu.engine.scene().findAny("Button Buy Station");
    ASSERT_TRUE(menu.tapOn("Button Buy Station"));
    EXPECT_EQ(childText(station, "Level Description"), "Now: 3 coins a stop, 15 depot cells");
    EXPECT_EQ(childText(station, "Description"), "Next step: 4 coins a stop");
}

// Once its five steps are bought a track stays in the panel, complete, saying what it gives:
// the panel is never an empty box.
TEST_P(UpgradesTest, AtTheLastStepEachTrackStaysInThePanelAsComplete) {
    // The station is completed during the test while the locomotive starts complete, so the card
    // is checked both right after a purchase and on a panel opened at level 5.
    menu.store.setInt("Forest", 4);
    menu.store.setInt("LF0Level", 5);
    menu.store.setInt("money_all", 10000);
    openPanel();
    struct Track {
        const char* button;
        const char* now;
    } tracks[] = {{"Button Buy Station", "Now: 5 coins a stop, 15 depot cells"},
                  {"Button Buy Train", "Now: Bluebell brakes in steps of 0.13 s"}};
    EXPECT_TRUE(menu.active("Button Buy Station"));
    EXPECT_FALSE(menu.active("Button Buy Station Complete"));
    ASSERT_TRUE(menu.tapOn("Button Buy Station"));
    // The first pass looks at the panel in which the last step was bought, the second at the one
    // openPanel brings up afterwards from the saved levels.
    for (int visit = 0; visit < 2; ++visit) {
        for (const Track& t : tracks) {
            SCOPED_TRACE(std::string(t.button) + (visit ? " on the next visit" : ""));
            EXPECT_FALSE(menu.active(t.button));
            // The complete card is an object of its own, named after the button it replaces;
            // exactly one of the two is active at a time.
            std::string card = std::string(t.button) + " Complete";
            ASSERT_TRUE(menu.active(card));
            Object& shown = *menu.engine.scene().findAny(card);
            EXPECT_EQ(childText(shown, "Text Price"), "COMPLETE");
            EXPECT_EQ(childText(shown, "Level Description"), t.now);
            EXPECT_EQ(childText(shown, "Description"), "All 5 steps bought");
        }
        openPanel();
    }
    // Only the one station step was paid for; opening the panel again charges nothing.
    EXPECT_EQ(menu.coins(), 10000 - 4500);
}

// The tap tests measure their pauses in seconds, so they must hold at each rate: 0.15 s is about 5
// frames at 30 a second but about 22 at 144.
INSTANTIATE_TEST_SUITE_P(FrameRates, UpgradesTest, ::testing::Values(30, 60, 144));

}  // namespace
}  // namespace rs
