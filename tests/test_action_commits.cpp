// Each player action, as the real scenes carry it out, reaches the save whole or not at all: a
// game killed before any one of its writes leaves the save as it was before the action or as it
// is after it, never half done (the store commits an action's writes together).
#include <gtest/gtest.h>

#include <string>

#include "core/game_manager.h"
#include "core/player_state.h"
#include "offline_game_rig.h"
#include "platform/offline_services.h"
#include "platform/ui.h"
#include "progress_menu_fixture.h"
#include "recording_store.h"
#include "run/dor_vorn.h"
#include "scenes/game.h"
#include "shop_rig.h"
#include "stop_rig.h"
#include "tap_input.h"

namespace rs {
namespace {

using testing::ProgressMenu;
using testing::ShopRig;

// Each test brings a real scene to the point just before one player action, calls watchAction on
// the recording store, carries the action out and asks allOrNothing about the states noted before
// its writes. Whatever prepares the save has to be written before watchAction, because that call
// takes the committed state as the one before the action. An action that changes nothing fails
// too, so a tap without effect cannot pass for a whole one. A last look at a stored value, or at
// the panel for the daily reward, shows that the intended action ran.
TEST(ActionCommitTest, TheFirstLaunchsSetUp) {
    testing::GameFixture game;
    game.store.watchAction();
    game.engine.loadSceneNow("Menu");
    EXPECT_TRUE(game.store.allOrNothing());
    EXPECT_EQ(game.store.getString(keys::kStartGame), "start");
}

// `key` names the stored level: the test sets it to `level` and expects one more after the tap, so
// Forest goes from 2 to 3.
struct UpgradeCase {
    const char* name;
    const char* button;
    const char* key;
    int level;
    int coins;
};

class UpgradeCommitTest : public ::testing::TestWithParam<UpgradeCase> {};

TEST_P(UpgradeCommitTest, AStepTheCoinsAndTheDepotsRoomTogether) {
    const UpgradeCase& c = GetParam();
    ProgressMenu menu;
    menu.store.setInt(c.key, c.level);
    menu.store.setInt(keys::kMoney, c.coins);
    menu.open();
    menu.step();
    ASSERT_TRUE(menu.tapOn("Button Upgrade"));
    menu.step();
    // Opening the panel is over by now, which leaves the buying tap as the watched action.
    menu.store.watchAction();
    ASSERT_TRUE(menu.tapOn(c.button));
    EXPECT_TRUE(menu.store.allOrNothing());
    EXPECT_EQ(menu.store.getInt(c.key), c.level + 1);
}

// The runner builds test names from `name`, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Steps, UpgradeCommitTest,
    ::testing::Values(UpgradeCase{"StationStepTwoToThree", "Button Buy Station", "Forest", 2, 5000},
                      UpgradeCase{"ABrakingStep", "Button Buy Train", "LF0Level", 1, 5000}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ActionCommitTest, ALevelUpWithItsCoinsReward) {
    ProgressMenu menu;
    menu.setSave(0, 79, 80);  // one point short of level 1, whose reward pays coins
    menu.open(1);
    // The point is still on its way here; the level and its reward are written during the wait
    // below.
    menu.store.watchAction();
    menu.waitFor(2);  // the point's icon arrives
    EXPECT_TRUE(menu.store.allOrNothing());
    EXPECT_EQ(menu.store.getInt(keys::kLevelPlayer), 1);
    EXPECT_EQ(menu.store.getString("1"), "Open");
}

TEST(ActionCommitTest, TheDailyReward) {
    ProgressMenu menu;
    menu.setSave(6, 0, 140);
    menu.store.setString("6", "Open");
    menu.engine.setLocalDate({2026, 3, 6, 9, 0, 0});
    // The reward is given while the menu opens, so watching has to start before open().
    menu.store.watchAction();
    menu.open();
    EXPECT_TRUE(menu.store.allOrNothing());
    EXPECT_TRUE(menu.active("Panel Daily Reward"));
}

struct PurchaseCase {
    const char* name;
    const char* product;
    int level;
};

// Inheriting the rig makes its store and moves members of the test, and the runner builds a new
// fixture object, with a new rig, for each case.
class PurchaseCommitTest : public ::testing::TestWithParam<PurchaseCase>, public ShopRig {};

TEST_P(PurchaseCommitTest, ThePriceTheTotalAndTheCopyTogether) {
    const PurchaseCase& c = GetParam();
    store.setInt(keys::kMoney, 5000);
    store.setInt(keys::kLevelPlayer, c.level);
    open();
    int n = indexOf(c.product);
    // A product the shop does not list gives -1, which tapBuy would turn into a huge index, and
    // at() would throw.
    ASSERT_GE(n, 0);
    store.watchAction();
    ASSERT_TRUE(tapBuy(n));
    EXPECT_TRUE(store.allOrNothing());
    EXPECT_EQ(store.getInt(c.product), 1);
}

INSTANTIATE_TEST_SUITE_P(Products, PurchaseCommitTest,
                         ::testing::Values(PurchaseCase{"AWagon", "WF1R", 0},
                                           PurchaseCase{"ALocomotive", "LF1O", 2}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(ActionCommitTest, CoinsForAVideoInTheShop) {
    ShopRig shop;
    shop.store.setInt(keys::kMoney, 100);
    shop.open();
    shop.wait(0.5);  // the ads service has been set up
    // The watch spans the tap and the whole video: a write committed at the tap and another at the
    // payout would leave a state in between and fail.
    shop.store.watchAction();
    ASSERT_TRUE(shop.tapBuy(shop.indexOf("Coins40")));
    shop.wait(OfflineAdsService::kVideoSeconds + 2);
    EXPECT_TRUE(shop.store.allOrNothing());
    EXPECT_EQ(shop.store.getInt(keys::kMoney), 140);
}

TEST(ActionCommitTest, AGoodStopsPayAndNewBestScore) {
    testing::StopRig rig;
    rig.store.watchAction();
    rig.stopWith(testing::StopRig::Cover::Both);
    EXPECT_TRUE(rig.store.allOrNothing());
    EXPECT_GT(rig.store.getInt(keys::kTopScore), 0);
}

TEST(ActionCommitTest, AContinueForCoins) {
    testing::OfflineGameRig rig("action-commits");
    rig.engine.loadSceneNow("Menu");
    rig.store.setString(keys::kTip, "Show");
    rig.store.setInt(keys::kMoney, 1000);
    ASSERT_TRUE(startRunFromMenu(rig.engine));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) rig.engine.frame(1.0 / 60);
    };
    frames(1);
    Object& field = rig.engine.scene().findComponent<DorVorn>()->object();
    auto point = rig.engine.tapPoint(field);
    ASSERT_TRUE(point);
    testing::tapAt(rig.engine, *point, 1.0 / 60);  // brakes at once: short of the platform
    // Gives the train at most 1200 frames, 20 seconds of game time, to come to a halt; the
    // assertion after the loop tells a game over from a timeout.
    for (int i = 0; i < 20 * 60 && !DorVorn::GameOver; ++i) frames(1);
    ASSERT_TRUE(DorVorn::GameOver);
    frames(24);  // the panel has popped in
    Object* coins = rig.engine.scene().findAny("Button coins");
    ASSERT_NE(coins, nullptr);
    auto coinsPoint = rig.engine.tapPoint(*coins);
    ASSERT_TRUE(coinsPoint);
    // Whatever the run and its end wrote is already in the state before, so the continue is judged
    // alone.
    rig.store.watchAction();
    testing::tapAt(rig.engine, *coinsPoint, 1.0 / 60);
    EXPECT_TRUE(rig.store.allOrNothing());
    // The continue costs 200 of the 1000 coins.
    EXPECT_EQ(rig.store.getInt(keys::kMoney), 800);
}

}  // namespace
}  // namespace rs
