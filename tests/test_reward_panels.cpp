// Level-up and daily rewards in the real menu, shown one panel at a time through the queue; a
// panel takes no tap until it has popped in.
#include <gtest/gtest.h>

#include <climits>

#include "core/activation_panels.h"
#include "core/daily_rewards.h"
#include "core/manage_player_levels.h"
#include "platform/ui.h"
#include "progress_menu_fixture.h"
#include "scenes/progression_data.h"

namespace rs {
namespace {

using testing::ProgressMenu;

// Long enough for a closed reward panel to have shrunk away (a quarter of a second) at any frame
// rate.
constexpr double kShrunk = 0.3;

LevelRewardCell reward(int level, cell_distribution kind, int coins, std::string description) {
    LevelRewardCell c;
    c.level = level;
    c.cell_Distribution = kind;
    c.plusCoins = coins;
    c.Description = std::move(description);
    c.Icon = "circle";
    return c;
}

// ---- Level-up rewards -----------------------------------------------------------------------

class LevelRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu.setSave(3, 0, 110);
        menu.store.setString("3", "Open");
    }
    ManagePlayerLevels& levels() { return menu.the<ManagePlayerLevels>(); }
    ProgressMenu menu;
};

// Two entries of one level are both granted at once, and each shows on its own turn of the
// panel: two OKs to clear it, and Play only after the second.
TEST_F(LevelRewardTest, TwoEntriesOfALevelAreBothGrantedAndEachShowsOnItsTurn) {
    menu.open();
    levels().cells = {reward(3, cell_distribution::coins, 40, "first"),
                      reward(3, cell_distribution::coins, 60, "second")};
    menu.store.setString("3", "");
    int coins = menu.coins();
    levels().CheckLevel();
    EXPECT_EQ(menu.coins(), coins + 100);
    menu.waitFor(0.5);
    EXPECT_EQ(menu.textOf("Text Level Description"), "first");
    EXPECT_FALSE(menu.active("Button Play"));
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(0.5);
    EXPECT_TRUE(menu.active("Panel New Level"));
    EXPECT_EQ(menu.textOf("Text Level Description"), "second");
    EXPECT_FALSE(menu.active("Button Play"));
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel New Level"));
    EXPECT_TRUE(menu.active("Button Play"));
}

// Closing a panel that the queue holds again right behind itself: it does not shrink away with
// the next reward already on it, but pops in anew from nothing with it.
TEST_F(LevelRewardTest, APanelQueuedRightBehindItselfPopsInAnewWithTheNextReward) {
    menu.open();
    levels().cells = {reward(3, cell_distribution::coins, 40, "first"),
                      reward(3, cell_distribution::coins, 60, "second")};
    menu.store.setString("3", "");
    levels().CheckLevel();
    menu.waitFor(0.5);
    Object& card = *menu.engine.scene().findAny("Panel New Level")->findChild("Card");
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    EXPECT_EQ(menu.textOf("Text Level Description"), "second");
    float scale = card.transform().localScale().x;
    EXPECT_LT(scale, 0.5f) << "starts again from nothing";
    menu.step();
    EXPECT_GT(card.transform().localScale().x, scale) << "and grows";
    menu.waitFor(0.5);
    EXPECT_TRUE(menu.active("Panel New Level"));
    EXPECT_EQ(card.transform().localScale().x, 1.0f);
}

// A level reached while the panel is still shrinking away after its OK (icons still landing):
// the panel does not go, it pops in anew with the new reward and stays.
TEST_F(LevelRewardTest, ARewardGrantedWhileItsPanelShrinksAwayBringsThePanelBack) {
    menu.open();
    levels().cells = {reward(3, cell_distribution::coins, 40, "first")};
    menu.store.setString("3", "");
    levels().CheckLevel();
    menu.waitFor(0.5);
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.step();
    levels().cells = {reward(3, cell_distribution::coins, 60, "again")};
    menu.store.setString("3", "");
    levels().CheckLevel();
    menu.waitFor(0.5);
    EXPECT_TRUE(menu.active("Panel New Level"));
    Object& card = *menu.engine.scene().findAny("Panel New Level")->findChild("Card");
    EXPECT_EQ(card.transform().localScale().x, 1.0f);
    EXPECT_EQ(menu.textOf("Text Level Description"), "again");
    EXPECT_FALSE(menu.active("Button Play"));
}

TEST_F(LevelRewardTest, ALevelsRewardIsGrantedOnceAndNeverAtTheTopLevel) {
    menu.store.setString("3", "");
    menu.open();
    EXPECT_TRUE(menu.active("Panel New Level")) << "level 3's reward, not granted yet";
    EXPECT_EQ(menu.store.getString("3"), "Open");
    menu.open();
    EXPECT_FALSE(menu.active("Panel New Level")) << "the same level again grants nothing";

    menu.setSave(progression::kMaxLevel, 0, 380);
    menu.open();
    levels().cells = {reward(progression::kMaxLevel, cell_distribution::coins, 500, "top")};
    int coins = menu.coins();
    levels().CheckLevel();
    EXPECT_EQ(menu.coins(), coins);
    EXPECT_FALSE(menu.active("Panel New Level"));
}

TEST_F(LevelRewardTest, OnlyCoinsPayAndACoinsEntryOfNoneStillShowsItsPanel) {
    menu.open();
    for (auto kind : {cell_distribution::wagon, cell_distribution::locomotive,
                      cell_distribution::gift, cell_distribution::coins}) {
        menu.store.setString("3", "");
        levels().cells = {reward(3, kind, kind == cell_distribution::coins ? 0 : 70, "x")};
        int coins = menu.coins();
        levels().CheckLevel();
        EXPECT_EQ(menu.coins(), coins) << static_cast<int>(kind);
        EXPECT_TRUE(menu.active("Panel New Level"));
    }
}

// The scene's own switch keeps Play hidden while it is on.
TEST_F(LevelRewardTest, WhileOnOffIsSetPlayStaysHidden) {
    menu.open();
    menu.step();
    EXPECT_TRUE(menu.active("Button Play"));
    levels().On_Off = true;
    menu.step();
    EXPECT_FALSE(menu.active("Button Play"));
    levels().On_Off = false;
    menu.step();
    EXPECT_TRUE(menu.active("Button Play"));
}

// ---- The queue ------------------------------------------------------------------------------

TEST(PanelQueueTest, AFullQueueQueuesNoMoreAndShowsOnlyItsFirstPanel) {
    ProgressMenu menu;
    auto& queue = menu.the<ActivationPanels>();
    Scene& scene = menu.engine.scene();
    std::vector<Object*> panels;
    for (std::size_t i = 0; i <= ActivationPanels::kSlots; ++i) {
        Object& p = scene.create("Panel " + std::to_string(i));
        p.setActive(false);
        panels.push_back(&p);
        EXPECT_EQ(queue.AddPanel(p), i < ActivationPanels::kSlots);
    }
    EXPECT_TRUE(panels[0]->activeSelf());
    EXPECT_FALSE(panels[1]->activeSelf());
    queue.OffPanel("Panel 0");
    EXPECT_TRUE(panels[1]->activeSelf());
    for (std::size_t i = 1; i < ActivationPanels::kSlots; ++i)
        queue.OffPanel("Panel " + std::to_string(i));
    EXPECT_TRUE(queue.CheckArray());
    EXPECT_FALSE(panels.back()->activeSelf()) << "never queued, never shown";
}

// ---- Daily rewards --------------------------------------------------------------------------

class DailyRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        menu.setSave(6, 0, 140);
        menu.store.setString("6", "Open");  // level 6's own panel is not what these are about
    }
    // Opens the menu on `date`; true when the daily panel shows.
    bool visit(const DateTime& date) {
        menu.engine.setLocalDate(date);
        menu.open();
        return menu.active("Panel Daily Reward");
    }
    void closeDaily() {
        menu.waitFor(0.5);
        ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    }
    ProgressMenu menu;
    const DateTime day1{2026, 3, 5, 9, 0, 0};
};

TEST_F(DailyRewardTest, TheFirstRewardAtLevelSixIsDayOneAndASecondVisitGrantsNothing) {
    int coins = menu.coins();
    ASSERT_TRUE(visit(day1));
    EXPECT_EQ(menu.textOf("Text Day"), progression::dailyRewards()[0].name);
    EXPECT_EQ(menu.textOf("Text Coins"),
              "+" + std::to_string(progression::dailyRewards()[0].plusNumCoins));
    EXPECT_EQ(menu.coins(), coins + progression::dailyRewards()[0].plusNumCoins);
    EXPECT_EQ(menu.store.getInt("NumDay"), 0);
    EXPECT_EQ(menu.store.getString("5.3.2026"), "GOT GIFT");
    menu.step();
    EXPECT_FALSE(menu.active("Button Play"));
    closeDaily();
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel Daily Reward"));
    EXPECT_TRUE(menu.active("Button Play"));
    coins = menu.coins();
    EXPECT_FALSE(visit(day1.plusSeconds(3600)));
    EXPECT_EQ(menu.coins(), coins);
    EXPECT_TRUE(menu.the<ActivationPanels>().CheckArray());
}

TEST_F(DailyRewardTest, BelowLevelSixNoRewardIsDue) {
    menu.setSave(5, 0, 130);
    EXPECT_FALSE(visit(day1));
    EXPECT_EQ(menu.store.getString("5.3.2026"), "");
}

TEST_F(DailyRewardTest, EightDaysInARowWalkTheSeriesAndStartAgain) {
    int coins = menu.coins();
    int paid = 0;
    for (int d = 0; d < 8; ++d) {
        ASSERT_TRUE(visit(day1.plusDays(d))) << "day " << d;
        int want = d % 7;
        EXPECT_EQ(menu.store.getInt("NumDay"), want);
        EXPECT_EQ(menu.textOf("Text Day"), progression::dailyRewards()[want].name);
        paid += progression::dailyRewards()[want].plusNumCoins;
        closeDaily();
    }
    EXPECT_EQ(menu.coins(), coins + paid);
}

TEST_F(DailyRewardTest, AMissedDayStartsAgainAndTheClockSetBackGrantsNothing) {
    ASSERT_TRUE(visit(day1));
    closeDaily();
    ASSERT_TRUE(visit(day1.plusDays(1)));
    closeDaily();
    EXPECT_EQ(menu.store.getInt("NumDay"), 1);
    ASSERT_TRUE(visit(day1.plusDays(3)));
    EXPECT_EQ(menu.store.getInt("NumDay"), 0) << "day 3 was missed";
    closeDaily();
    EXPECT_FALSE(visit(day1.plusDays(1))) << "back to a collected date";
    EXPECT_TRUE(visit(day1.plusDays(2))) << "back to a date never collected";
}

// A damaged series position starts the series again.
TEST_F(DailyRewardTest, ASeriesPositionOutsideTheSevenDaysStartsAgain) {
    for (int stored : {-1, 7, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(stored);
        menu.store.setString(dailyGiftKey(day1), "GOT GIFT");  // yesterday collected
        menu.store.setInt("NumDay", stored);
        DateTime today = day1.plusDays(1);
        menu.store.setString(dailyGiftKey(today), "");
        ASSERT_TRUE(visit(today));
        EXPECT_EQ(menu.store.getInt("NumDay"), 0);
        EXPECT_EQ(menu.textOf("Text Day"), progression::dailyRewards()[0].name);
        EXPECT_TRUE(menu.capture.contains("Stored NumDay " + std::to_string(stored) +
                                          " is outside the series; it starts again"));
    }
}

// Keys are "day.month.year" now. Older saves ran the numbers together, so that 1 November and
// 11 January shared a key: such an older key is believed only for the one date it can mean.
TEST_F(DailyRewardTest, OlderRunTogetherKeysCountOnlyWhereNoOtherDateSharesThem) {
    const DateTime nov1{2026, 11, 1, 10, 0, 0}, jan11{2026, 1, 11, 10, 0, 0};
    EXPECT_EQ(legacyDailyGiftKey(nov1), legacyDailyGiftKey(jan11));
    EXPECT_NE(dailyGiftKey(nov1), dailyGiftKey(jan11));
    EXPECT_FALSE(legacyKeyIsOwn(nov1));
    EXPECT_TRUE(legacyKeyIsOwn(day1)) << "5.3 can only be read one way";

    menu.store.setString(legacyDailyGiftKey(jan11), "GOT GIFT");
    EXPECT_TRUE(visit(nov1)) << "an older key both dates share proves nothing";
    closeDaily();
    menu.store.setString(legacyDailyGiftKey(day1), "GOT GIFT");
    EXPECT_FALSE(visit(day1)) << "an older key only this date could write";
    // Yesterday's older key carries the streak on when it is unambiguous.
    menu.store.setInt("NumDay", 2);
    ASSERT_TRUE(visit(day1.plusDays(1)));
    EXPECT_EQ(menu.store.getInt("NumDay"), 3);
}

// ---- Both at once, and taps at the edges ----------------------------------------------------

TEST(BothPanelsTest, DailyAndLevelPanelsShowOneAfterTheOtherAndPlayReturnsAfterBoth) {
    ProgressMenu menu;
    menu.setSave(6, 0, 140);  // level 6's reward not granted yet, and today's gift due
    menu.open();
    EXPECT_TRUE(menu.active("Panel Daily Reward"));
    EXPECT_FALSE(menu.active("Panel New Level"));
    menu.step();
    EXPECT_FALSE(menu.active("Button Play"));
    menu.waitFor(0.5);
    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    EXPECT_TRUE(menu.active("Panel New Level"));
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel Daily Reward"));
    menu.waitFor(0.5);
    EXPECT_FALSE(menu.active("Button Play"));
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel New Level"));
    EXPECT_TRUE(menu.active("Button Play"));
}

// While the panel pops in, or in the very frame it is shown, a tap on its OK does nothing; and
// while a reward panel is up nothing behind it takes a tap.
class PopInTapTest : public ::testing::TestWithParam<int> {};

TEST_P(PopInTapTest, AnOkTappedBeforeItsPanelHasPoppedInDoesNothing) {
    ProgressMenu menu(GetParam());
    menu.setSave(6, 0, 140);
    menu.store.setString("6", "Open");
    menu.open();
    ASSERT_TRUE(menu.active("Panel Daily Reward"));
    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    EXPECT_TRUE(menu.active("Panel Daily Reward")) << "tapped while growing";
    menu.waitFor(0.1);
    menu.tapOn("Button Ok (Daily Reward)");
    EXPECT_TRUE(menu.active("Panel Daily Reward"));
    menu.tapOn("Button Depot");
    menu.waitFor(1.5);
    EXPECT_EQ(menu.engine.scene().name(), "Menu") << "the shade takes the tap";
    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel Daily Reward"));
    EXPECT_FALSE(menu.the<ActivationPanels>().CheckArray() && menu.active("Panel New Level"));
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PopInTapTest, ::testing::Values(30, 60, 144));

// OK pressed: the card shrinks evenly to nothing and its shade fades, and only then is the panel
// hidden, its shade's alpha back for the next time. Neither a second tap on the OK in the very
// next frame nor one on a menu button behind the shade does anything meanwhile.
class ShrinkTapTest : public ::testing::TestWithParam<int> {};

TEST_P(ShrinkTapTest, AClosedPanelShrinksAwayAndNothingOnOrBehindItTakesATap) {
    const int fps = GetParam();
    ProgressMenu menu(fps);
    menu.setSave(6, 0, 140);
    menu.store.setString("6", "Open");
    menu.open();
    menu.waitFor(0.5);
    Object* panel = menu.engine.scene().findAny("Panel Daily Reward");
    ASSERT_NE(panel, nullptr);
    Object* card = panel->findChild("Card");
    ASSERT_NE(card, nullptr);
    Image& shade = *panel->getComponent<Image>();
    const float shadeAlpha = shade.color.a;
    ASSERT_EQ(card->transform().localScale().x, 1.0f);

    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    EXPECT_EQ(menu.capture.count("On panel 3"), 1);
    EXPECT_TRUE(panel->activeSelf()) << "still on the screen, shrinking";
    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    ASSERT_TRUE(menu.tapOn("Button Depot"));
    EXPECT_EQ(menu.capture.count("On panel 3"), 1) << "closed once";

    float scale = card->transform().localScale().x, alpha = shade.color.a;
    int frames = 4;  // the three taps so far
    while (panel->activeSelf() && frames < fps) {
        EXPECT_LT(card->transform().localScale().x, 1.0f);
        EXPECT_GT(card->transform().localScale().x, 0.0f);
        EXPECT_LT(shade.color.a, shadeAlpha);
        menu.step();
        ++frames;
        if (!panel->activeSelf()) break;
        EXPECT_LT(card->transform().localScale().x, scale) << "frame " << frames;
        EXPECT_LT(shade.color.a, alpha) << "frame " << frames;
        scale = card->transform().localScale().x;
        alpha = shade.color.a;
    }
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_NEAR(frames / double(fps), 0.25, 1.5 / fps) << "a quarter of a second";
    EXPECT_FLOAT_EQ(shade.color.a, shadeAlpha);
    EXPECT_TRUE(menu.active("Button Play"));
    menu.waitFor(1.5);
    EXPECT_EQ(menu.engine.scene().name(), "Menu") << "the shade took the tap on Depot";
}

// The daily panel shrinks away while the level's panel pops in over it: the new OK takes no tap
// in the frame right after the first OK, nor while it grows; once it has, it does.
TEST_P(ShrinkTapTest, TheNextPanelTakesNoTapWhileItPopsInOverTheOneShrinking) {
    ProgressMenu menu(GetParam());
    menu.setSave(6, 0, 140);
    menu.open();
    menu.waitFor(0.5);
    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    ASSERT_TRUE(menu.active("Panel New Level"));
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(0.1);
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel Daily Reward"));
    EXPECT_TRUE(menu.active("Panel New Level"));
    EXPECT_EQ(menu.capture.count("On panel 3"), 1);
    ASSERT_TRUE(menu.tapOn("Button Ok (New Level)"));
    menu.waitFor(kShrunk);
    EXPECT_FALSE(menu.active("Panel New Level"));
    EXPECT_TRUE(menu.the<ActivationPanels>().CheckArray());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ShrinkTapTest, ::testing::Values(30, 60, 144));

}  // namespace
}  // namespace rs
