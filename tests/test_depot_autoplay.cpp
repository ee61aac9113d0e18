// The autoplayer with trains the depot can compose: locomotives behind the lead, three of them,
// every colour and cargo: it presses Play and stops well, platform after platform.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "game_fixture.h"
#include "run/controller_lw.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"

namespace rs {
namespace {

// The slots hold one stored id each, in the order of the keys array in the test: Locomotive,
// Wagon_1, Wagon_2.
struct Composition {
    const char* name;
    const char* slots[3];
};

class DepotAutoplayTest : public ::testing::TestWithParam<Composition> {};

TEST_P(DepotAutoplayTest, TheAutoplayerPlaysARunWithTheSavedTrain) {
    const Composition& c = GetParam();
    testing::GameFixture game;
    game.engine.loadSceneNow("Menu");
    const char* keys[] = {"Locomotive", "Wagon_1", "Wagon_2"};
    for (int i = 0; i < 3; ++i) game.store.setString(keys[i], c.slots[i]);
    game.store.setString("Tip", "Show");  // a returning player: no first-run tip
    // The menu is loaded again once the keys are written, so that what it reads on loading is this
    // case's train.
    game.engine.loadSceneNow("Menu");
    Autoplay player;
    constexpr double kFrame = 1.0 / 60;
    ControllerScore_Top* score = nullptr;
    // The cap, about 55 minutes of game time at 60 frames a second, ends a stuck run; score is
    // then null or below 4 and the checks after the loop fail.
    for (long frame = 0; frame < 200000; ++frame) {
        game.engine.frame(kFrame, player.next(game.engine, kFrame));
        if (game.engine.scene().name() != "Game") continue;
        // Once the score is found this block is skipped, so the train is checked at the beginning
        // of the run, colour included, as idColor is compared with the whole id.
        if (!score) {
            score = game.engine.scene().findComponent<ControllerScore_Top>();
            for (int i = 0; i < 3; ++i) {
                Object* element = game.engine.scene().findAny(keys[i]);
                ASSERT_NE(element, nullptr) << keys[i];
                EXPECT_EQ(element->getComponent<ControllerLW>()->idColor, c.slots[i]);
            }
        }
        if (score && score->Score >= 4) break;
        // Looked at after the break, so a run that has reached 4 points has already left the loop.
        ASSERT_FALSE(DorVorn::GameOver) << "a stop failed";
    }
    ASSERT_NE(score, nullptr) << "the run never started";
    EXPECT_GE(score->Score, 4);
    EXPECT_FALSE(game.capture.contains("names no locomotive or wagon"));
}

INSTANTIATE_TEST_SUITE_P(
    Trains, DepotAutoplayTest,
    ::testing::Values(Composition{"StartingTrainRecoloured", {"LF0G", "WF0", "WF0"}},
                      Composition{"ThreeLocomotives", {"LF1Y", "LF2G", "LF3O"}},
                      Composition{"LocomotiveLast", {"LF3B", "WF4", "LF0R"}},
                      Composition{"ColouredCargo", {"LF2R", "WF2Y", "WF1G"}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace rs
