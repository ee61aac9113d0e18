// The autoplayer with a tap skill plays as a newcomer: its taps land off the best frame by a
// seeded scatter, and between runs it buys through the real shop, upgrades panel and depot.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "core/player_state.h"
#include "game_fixture.h"
#include "run/controller_lw.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"

namespace rs {
namespace {

constexpr double kFrame = 1.0 / 60;

AutoplayStyle newcomer(double sigma, double bias, std::uint32_t seed) {
    AutoplayStyle style;
    style.skill = TapSkill{sigma, bias};
    style.seed = seed;
    return style;
}

// A returning player with coins to spend and the first locomotive on sale.
void returningPlayer(testing::GameFixture& game, int coins) {
    game.engine.loadSceneNow("Menu");
    game.store.setInt(keys::kMoney, coins);
    game.store.setInt(keys::kLevelPlayer, 2);
    for (int level = 1; level <= 2; ++level) game.store.setString(std::to_string(level), "Open");
    game.store.setString(keys::kTip, "Show");
    game.engine.loadSceneNow("Menu");
}

TEST(NewcomerAutoplayTest, BuysUpgradesAndPutsTheBoughtLocomotiveAtTheHead) {
    testing::GameFixture game;
    returningPlayer(game, 1500);
    Autoplay player(newcomer(60, 40, 7));
    bool ranWithIt = false;
    for (long frame = 0; frame < 60 * 120 && !ranWithIt; ++frame) {
        game.engine.frame(kFrame, player.next(game.engine, kFrame));
        if (game.engine.scene().name() != "Game") continue;
        Object* lead = game.engine.scene().findAny("Locomotive");
        ranWithIt = lead && lead->getComponent<ControllerLW>()->idColor == "LF1O";
    }
    // The cheapest first: the boxcar (250), then the locomotive (450), then a step of 500.
    EXPECT_EQ(game.store.getInt("WF1R"), 1);
    EXPECT_EQ(game.store.getInt("LF1O"), 1);
    EXPECT_EQ(game.store.getInt(keys::kOwnedCount), 5);
    EXPECT_EQ(game.capture.count("Вы купили n вагон/локомотив"), 2);
    EXPECT_EQ(game.store.getString(keys::kLocomotive), "LF1O");
    EXPECT_TRUE(game.capture.contains("Save")) << "the depot saved the new train";
    EXPECT_EQ(game.store.getInt(keys::kForest) + game.store.getInt("LF1Level"), 1);
    EXPECT_EQ(game.store.getInt(keys::kMoney), 1500 - 250 - 450 - 500);
    EXPECT_TRUE(ranWithIt) << "the next run is led by the bought locomotive";
}

// What a session leaves behind: every log line, and the store at the end.
std::vector<std::string> session(std::uint32_t seed, double seconds) {
    testing::GameFixture game;
    returningPlayer(game, 800);
    Autoplay player(newcomer(60, 40, seed));
    while (game.engine.time().time < seconds)
        game.engine.frame(kFrame, player.next(game.engine, kFrame));
    std::vector<std::string> out;
    for (const auto& [level, line] : game.capture.lines) out.push_back(line);
    for (const char* key : {"money_all", "Top Score", "WF1R", "LF1O", "Forest", "LF0Level"})
        out.push_back(std::string(key) + "=" + std::to_string(game.store.getInt(key)));
    return out;
}

TEST(NewcomerAutoplayTest, TheSameSeedPlaysTheSameSessionAndAnotherSeedAnother) {
    auto first = session(11, 240);
    EXPECT_EQ(first, session(11, 240));
    EXPECT_NE(first, session(12, 240));
}

// Good stops until the first bad one, or until `most`.
int stopsBeforeAMiss(AutoplayStyle style, int most) {
    testing::GameFixture game;
    game.engine.loadSceneNow("Menu");
    game.store.setString(keys::kTip, "Show");
    game.engine.loadSceneNow("Menu");
    Autoplay player(std::move(style));
    ControllerScore_Top* score = nullptr;
    for (long frame = 0; frame < 60 * 600; ++frame) {
        game.engine.frame(kFrame, player.next(game.engine, kFrame));
        if (game.engine.scene().name() != "Game") continue;
        if (!score) score = game.engine.scene().findComponent<ControllerScore_Top>();
        if (DorVorn::GameOver || (score && score->Score >= most)) break;
    }
    return score ? score->Score : -1;
}

TEST(NewcomerAutoplayTest, TapsLandAsLateAsTheSkillSays) {
    // No scatter and no bias: the best frame, as the plain autoplayer taps.
    EXPECT_EQ(stopsBeforeAMiss(newcomer(0, 0, 1), 15), 15);
    // Half a second late every time: not one platform is met.
    EXPECT_EQ(stopsBeforeAMiss(newcomer(0, 500, 1), 15), 0);
    // As early, the same.
    EXPECT_EQ(stopsBeforeAMiss(newcomer(0, -500, 1), 15), 0);
}

TEST(NewcomerAutoplayTest, TheScatterIsAStandardNormalOfItsSeed) {
    TapScatter a(5), b(5), c(6);
    double sum = 0, squares = 0;
    bool differs = false;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        double x = a.gaussian();
        EXPECT_EQ(x, b.gaussian());
        differs = differs || x != c.gaussian();
        sum += x;
        squares += x * x;
    }
    double mean = sum / kDraws;
    EXPECT_NEAR(mean, 0, 0.03);
    EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 1, 0.03);
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace rs
