// The tuning of progress between runs keeps its promises: tables the components can always
// index, and the economy its data file describes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/player_state.h"
#include "engine_fixture.h"
#include "run/controller_platform.h"
#include "scenes/catalogue.h"
#include "scenes/progression_data.h"

namespace rs {
namespace {

using namespace progression;

TEST(ProgressionDataTest, EveryLevelUpToTheTopHasItsPointsAndEveryEntryIsAtLeastTwo) {
    const auto& table = experienceGetLevel();
    ASSERT_GE(table.size(), static_cast<std::size_t>(kMaxLevel + 1));
    EXPECT_LE(table[0], 20) << "a newcomer's first run brings the first level";
    for (int needed : table) EXPECT_GE(needed, 2);
}

TEST(ProgressionDataTest, EveryLevelBelowTheTopRewardsOnceAndNothingWaitsAtTheTop) {
    std::set<int> levels;
    for (const LevelRewardCell& c : levelRewards()) {
        SCOPED_TRACE(c.NameCell);
        // `insert` reports false for a level already in the set, which is how a second panel for
        // the same level is caught.
        EXPECT_TRUE(levels.insert(c.level).second) << "one panel per level";
        EXPECT_GE(c.level, 1);
        EXPECT_LT(c.level, kMaxLevel) << "a reward at the top level is never granted";
        EXPECT_FALSE(c.Description.empty());
        EXPECT_FALSE(c.Icon.empty());
        if (c.cell_Distribution == cell_distribution::coins)
            EXPECT_GT(c.plusCoins, 0);
        else
            EXPECT_EQ(c.plusCoins, 0) << "only the coins kind pays";
    }
    // The levels are distinct and lie between 1 and kMaxLevel - 1, so having kMaxLevel - 1 of them
    // proves that none is skipped.
    EXPECT_EQ(levels.size(), static_cast<std::size_t>(kMaxLevel - 1));
}

// A panel that announces a locomotive or wagon must have one to announce.
TEST(ProgressionDataTest, LocomotiveAndWagonPanelsNameWhatTheirLevelOpensInTheShop) {
    for (const LevelRewardCell& c : levelRewards()) {
        if (c.cell_Distribution != cell_distribution::locomotive &&
            c.cell_Distribution != cell_distribution::wagon)
            continue;
        LW kind = c.cell_Distribution == cell_distribution::locomotive ? LW::Locomotive : LW::Wagon;
        bool named = false;
        // One catalogue entry must satisfy all three conditions at once: opened at this level, of
        // the announced kind, and with its exact name inside the description. Renaming a model
        // therefore means changing the panel's text too.
        for (const ModelEntry& m : catalogueModels())
            if (m.levelNeeded == c.level && m.element == kind &&
                c.Description.find(m.name) != std::string::npos)
                named = true;
        EXPECT_TRUE(named) << c.NameCell << ": \"" << c.Description
                           << "\" names no model of its kind that this level opens";
    }
}

TEST(ProgressionDataTest, TheDailySeriesPaysEveryDayAndUpgradesGetDearer) {
    for (const DailyRewardEntry& day : dailyRewards()) {
        EXPECT_GT(day.plusNumCoins, 0) << day.name;
        EXPECT_FALSE(day.name.empty());
    }
    EXPECT_EQ(kUpgradePrices.front(), 500);
    EXPECT_TRUE(std::is_sorted(kUpgradePrices.begin(), kUpgradePrices.end()));
}

// The economy described at the top of progression_data.cpp, with the run's own pay of a stop.
class EconomyTest : public ::testing::Test {
protected:
    static constexpr int kStopsPerRun = 15;

    // Coins of a run of `stops` good stops at station level `station`: the platform's base pay
    // plus the difficulty ramp's coin a tenth point.
    int runPay(int station, int stops = kStopsPerRun) {
        // The station level reaches `money_plus()` through the store, so it must be written before
        // the loop. It stays there until the next call overwrites it.
        fx.store.setInt(keys::kForest, station);
        int coins = 0;
        // Integer division adds nothing for scores 1 to 9 and one coin for each of 10 to 15, so 15
        // stops earn 6 extra.
        for (int score = 1; score <= stops; ++score) coins += platform->money_plus() + score / 10;
        return coins;
    }
    // Runs needed until `points` have been earned.
    static int runsFor(int points) { return (points + kStopsPerRun - 1) / kStopsPerRun; }
    // Gives 0 both for a level without a reward and for a reward that pays no coins.
    int levelReward(int level) {
        for (const LevelRewardCell& c : levelRewards())
            if (c.level == level) return c.plusCoins;
        return 0;
    }
    void SetUp() override {
        fx.loadScene("Pay", [this](Engine&, Scene& scene) {
            platform = &scene.create("Trains").addComponent<ControllerPlatform>();
        });
    }

    testing::EngineFixture fx;
    // Borrowed from the scene that `fx` holds; SetUp fills it in, so it is valid only while that
    // scene stays loaded.
    ControllerPlatform* platform = nullptr;
};

TEST_F(EconomyTest, ATypicalRunPaysWhatTheDataFileSays) {
    // Without the ramp's 6 coins these are 15, 30 and 45, which is 1, 2 and 3 coins a stop.
    EXPECT_EQ(runPay(0), 21);
    EXPECT_EQ(runPay(1), 36);
    EXPECT_EQ(runPay(2), 51);
}

// The depot starts with three free cells: a newcomer who buys the cheapest model on sale, level
// by level, gets the first locomotive before the third purchase fills the depot.
TEST_F(EconomyTest, TheFirstLocomotiveComesBeforeTheDepotIsFull) {
    const ModelEntry* firstLocomotive = nullptr;
    for (const ModelEntry& m : catalogueModels())
        if (m.element == LW::Locomotive && m.price > 0 &&
            (!firstLocomotive || m.levelNeeded < firstLocomotive->levelNeeded))
            firstLocomotive = &m;
    ASSERT_NE(firstLocomotive, nullptr);
    int wagonsBefore = 0;
    for (const ModelEntry& m : catalogueModels())
        if (m.element == LW::Wagon && m.price > 0 &&
            (m.levelNeeded < firstLocomotive->levelNeeded ||
             (m.levelNeeded == firstLocomotive->levelNeeded && m.price <= firstLocomotive->price)))
            ++wagonsBefore;
    EXPECT_LE(wagonsBefore, 1) << "one wagon may come first; a second would leave one cell";
    // What the levels up to it pay, with the starting coins, buys that wagon and the locomotive.
    int coins = 200;
    for (const LevelRewardCell& c : levelRewards())
        if (c.level <= firstLocomotive->levelNeeded + 1) coins += c.plusCoins;
    int wagon = 0;
    for (const ModelEntry& m : catalogueModels())
        if (m.element == LW::Wagon && m.price > 0 && m.levelNeeded == 0) wagon = m.price;
    // A middling player's run: about 35 good stops.
    EXPECT_GE(coins + 2 * runPay(0, 35), wagon + firstLocomotive->price)
        << "two runs' pay and the level rewards";
}

}  // namespace
}  // namespace rs
