// The run plays the same at 30, 60 and 144 frames a second: braking and acceleration keep their
// step schedule, the train couples up to the same length, and the autoplayer stops well.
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
#include "run/move_map.h"
#include "run/move_train.h"

namespace rs {
namespace {

using testing::GameFixture;

class FrameRateTest : public ::testing::TestWithParam<double>, public GameFixture {
protected:
    double dt() const { return 1.0 / GetParam(); }
    void run(int n, const FrameInput& input = {}) {
        for (int i = 0; i < n; ++i) engine.frame(dt(), input);
    }
    // A returning player's run, cruising at `speed` with the lead locomotive at braking `level`.
    void startRun(int level, float speed) {
        engine.loadSceneNow("Menu");
        store.setString(keys::kTip, "Show");
        store.setInt("LF0Level", level);
        ASSERT_TRUE(startRunFromMenu(engine));
        run(1);
        map = engine.scene().findComponent<MoveMap>();
        ASSERT_NE(map, nullptr);
        map->maxSpeed = speed;
        map->speed = speed;
    }
    double z() const { return map->object().transform().position().z; }

    MoveMap* map = nullptr;
};

INSTANTIATE_TEST_SUITE_P(FrameRates, FrameRateTest, ::testing::Values(30.0, 60.0, 144.0),
                         [](const auto& rate) {
                             return std::to_string(static_cast<int>(rate.param)) + "fps";
                         });

// A stop from v takes v steps of time_Stop from the tap to the check, to within one frame, and
// travels v(v - 1)/2 steps' worth, to within one frame's travel.
TEST_P(FrameRateTest, BrakingTakesItsStepsOnScheduleFromAnySpeedAndLevel) {
    struct Case {
        int level;
        float timeStop;
        float speed;
    };
    const Case cases[] = {
        {0, 0.215f, 15}, {0, 0.215f, 30}, {1, 0.2f, 15},  {1, 0.2f, 30},
        {2, 0.175f, 15}, {4, 0.155f, 30}, {5, 0.13f, 15}, {5, 0.13f, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " from " + std::to_string(c.speed));
        startRun(c.level, c.speed);
        ASSERT_FLOAT_EQ(map->time_Stop, c.timeStop);
        FrameInput tap;
        tap.tapAreaPress = true;
        run(1, tap);
        ASSERT_TRUE(DorVorn::Dor_Vorn);
        ASSERT_FLOAT_EQ(map->speed, c.speed - 1) << "the first step at the press";
        double began = engine.time().time;
        double from = z();
        while (DorVorn::Dor_Vorn && engine.time().time - began < 30) run(1);
        double seconds = engine.time().time - began;
        double units = from - z();
        EXPECT_NEAR(seconds, c.speed * c.timeStop, dt() + 1e-6);
        EXPECT_NEAR(units, c.speed * (c.speed - 1) / 2 * c.timeStop, c.speed * dt());
        resetRunFlags();
    }
}

// The upgrade from level 0 to 1 shortens every stop, whatever the frame rate.
TEST_P(FrameRateTest, BrakingLevelOneStopsSoonerThanLevelZero) {
    double seconds[2] = {};
    for (int level : {0, 1}) {
        startRun(level, 15);
        FrameInput tap;
        tap.tapAreaPress = true;
        run(1, tap);
        double began = engine.time().time;
        while (DorVorn::Dor_Vorn) run(1);
        seconds[level] = engine.time().time - began;
        resetRunFlags();
    }
    EXPECT_LT(seconds[1], seconds[0] - 0.15);
}

// From rest to a top speed of v takes v - 1 waits of time_Acceleration after the first step.
TEST_P(FrameRateTest, AccelerationKeepsItsSchedule) {
    for (float top : {15.0f, 30.0f}) {
        SCOPED_TRACE(top);
        startRun(0, 15);
        map->speed = 0;
        map->maxSpeed = top;
        map->Dor_vorn = false;
        map->Move_train = true;
        map->startSequence(map->Acceleration_Map());
        double began = engine.time().time;
        while (map->speed < top && engine.time().time - began < 10) run(1);
        EXPECT_NEAR(engine.time().time - began, (top - 1) * map->time_Acceleration, dt() + 1e-6);
        resetRunFlags();
    }
}

// Where each element of the menu's train comes to rest along the train, at a frame rate.
std::vector<float> coupledLayout(double fps) {
    GameFixture game;
    game.engine.loadSceneNow("Menu");
    for (int i = 0; i < static_cast<int>(fps * 6); ++i) game.engine.frame(1.0 / fps);
    std::vector<float> layout;
    Object* trains = game.engine.scene().find("Trains");
    if (!trains) return layout;
    for (auto& element : trains->getComponent<MoveTrain>()->createTrain) {
        EXPECT_FALSE(element->getComponent<ControllerLW>()->move) << element->name;
        layout.push_back(element->transform().localPosition().z);
    }
    for (const char* marker : {"Front End", "Back End"})
        if (Object* end = trains->findChild(marker))
            layout.push_back(end->transform().localPosition().z);
    return layout;
}

// At 50 frames a second every slide step meets a fixed step: the layout the train was tuned in.
TEST_P(FrameRateTest, TheTrainCouplesUpToTheSameLengthAtAnyFrameRate) {
    std::vector<float> tuned = coupledLayout(50);
    ASSERT_GE(tuned.size(), 3u);
    for (double fps : {GetParam(), 1000.0}) {
        SCOPED_TRACE(fps);
        std::vector<float> layout = coupledLayout(fps);
        ASSERT_EQ(layout.size(), tuned.size());
        for (std::size_t i = 0; i < tuned.size(); ++i) EXPECT_NEAR(layout[i], tuned[i], 1e-4) << i;
    }
}

// Stop after stop up to the top speed and the shortest braking step, never missing.
TEST_P(FrameRateTest, TheAutoplayerStopsWellAtEveryPlatform) {
    engine.random().setSeed(3);
    engine.loadSceneNow("Menu");
    store.setInt(keys::kMoney, 100000);
    Autoplay player;
    ControllerScore_Top* score = nullptr;
    for (long i = 0; i < 2'000'000 && !(score && score->Score >= 150); ++i) {
        engine.frame(dt(), player.next(engine, dt()));
        if (engine.scene().name() == "Game")
            score = engine.scene().findComponent<ControllerScore_Top>();
        ASSERT_FALSE(DorVorn::GameOver) << "missed at score " << (score ? score->Score : 0);
    }
    ASSERT_NE(score, nullptr);
    EXPECT_GE(score->Score, 150);
    EXPECT_FLOAT_EQ(engine.scene().findComponent<MoveMap>()->maxSpeed, 30);
}

}  // namespace
}  // namespace rs
