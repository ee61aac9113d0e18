// The difficulty ramp: speed, braking step, platform size and bonus as the score grows.
#include <gtest/gtest.h>

#include "stop_rig.h"

namespace rs {
namespace {

using testing::StopRig;

class DifficultyTest : public ::testing::Test, public StopRig {
protected:
    // Adds one point at a time and calls CheckComplexity after each, so no multiple of five is
    // jumped over. It only climbs: a target at or below the present score does nothing, so a test
    // must ask for rising scores.
    void reachScore(int target) {
        while (score->Score < target) {
            score->Plus_Score(1);
            level->CheckComplexity();
        }
    }
};

TEST_F(DifficultyTest, TheBrakingStepEndsJustBelowItsFloorFromEveryStartingLevel) {
    struct Case {
        float start;
        int reductions;
        int lastAt;
        float final;
    };
    // Each cut takes 0.012 and comes at every fifth point: from 0.13, five cuts end at score 25
    // with 0.13 - 0.06 = 0.07.
    const Case cases[] = {{0.215f, 12, 60, 0.071f},
                          {0.2f, 11, 55, 0.068f},
                          {0.175f, 8, 40, 0.079f},
                          {0.155f, 7, 35, 0.071f},
                          {0.13f, 5, 25, 0.07f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        map->time_Stop = c.start;
        // The cases share one fixture, and reachScore would do nothing with the last case's 100
        // points still there.
        score->Score = 0;
        int reductions = 0, lastAt = 0;
        for (int s = 1; s <= 100; ++s) {
            float before = map->time_Stop;
            reachScore(s);
            if (map->time_Stop != before) ++reductions, lastAt = s;
        }
        EXPECT_EQ(reductions, c.reductions);
        EXPECT_EQ(lastAt, c.lastAt);
        EXPECT_NEAR(map->time_Stop, c.final, 5e-4f);
    }
}

TEST_F(DifficultyTest, EveryFifthPointRaisesTheSpeedUpToThirtyAndEveryTenthTheBonus) {
    struct Row {
        int score;
        float maxSpeed;
        int bonus;
    };
    // Speed gains 1 per five points, so 15 reaches 30 at score 75 and stays there, while the bonus
    // goes on as score / 10 in whole numbers.
    const Row rows[] = {{4, 15, 0},  {5, 16, 0},  {9, 16, 0},   {10, 17, 1},
                        {75, 30, 7}, {80, 30, 8}, {120, 30, 12}};
    map->maxSpeed = 15;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.score);
        reachScore(r.score);
        EXPECT_FLOAT_EQ(map->maxSpeed, r.maxSpeed);
        EXPECT_EQ(platform->moneyPlus, r.bonus);
    }
}

TEST_F(DifficultyTest, ScoreFiveLogsTheSteps) {
    map->time_Stop = 0.215f;
    reachScore(5);
    EXPECT_NEAR(map->time_Stop, 0.203f, 1e-6f);
    for (const char* line : {"Усложнить уровень", "+ скорость поезда", "- время торможения поезда"})
        EXPECT_TRUE(capture.contains(line)) << line;
    // The bonus grows at ten, not five, so its line must be missing here.
    EXPECT_FALSE(capture.contains("+ монеты"));
}

}  // namespace
}  // namespace rs
