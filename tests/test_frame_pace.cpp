// A window's frame pace: the display's rate on average however each rest oversleeps, and no burst
// of frames after a stall.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/frame_pace.h"

namespace rs {
namespace {

constexpr double kRefresh = 1.0 / 60;

// Plays `frames` frames that take `work` seconds each and rest until they are due, each rest
// oversleeping by `oversleep`; returns the time at the end.
double play(FramePace& pace, double start, int frames, double work, double oversleep) {
    double now = start;
    for (int i = 0; i < frames; ++i) {
        double due = pace.due(now);
        now += work;
        if (due > now) now = due + oversleep;
    }
    return now;
}

TEST(FramePaceTest, RestsThatOversleepKeepTheDisplaysRate) {
    struct Case {
        double work, oversleep;
    } cases[] = {{0.002, 0.0003}, {0.010, 0.0012}, {0.016, 0.0004}, {0.001, 0.006}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oversleep);
        FramePace pace(kRefresh);
        double end = play(pace, 5.0, 600, c.work, c.oversleep);
        // 600 frames at 60 a second: ten seconds, give or take one rest's oversleep.
        EXPECT_NEAR(end - 5.0, 10.0, c.oversleep + 1e-9);
    }
}

TEST(FramePaceTest, AStallStartsTheCountAnewInsteadOfCatchingUp) {
    FramePace pace(kRefresh);
    double now = play(pace, 0, 10, 0.001, 0.0002);
    // A frame of half a second, then quick frames: each still waits for its refresh.
    double due = pace.due(now);
    now = std::max(due, now + 0.5);
    double before = now;
    double first = pace.due(now);
    EXPECT_NEAR(first - before, kRefresh, 1e-12);
    EXPECT_NEAR(pace.due(first) - first, kRefresh, 1e-12);
}

TEST(FramePaceTest, AWindowThatWaitsForTheDisplayIsNeverHeldBack) {
    FramePace pace(0);
    EXPECT_EQ(pace.due(3.25), 3.25);
    EXPECT_EQ(pace.due(3.26), 3.26);
}

}  // namespace
}  // namespace rs
