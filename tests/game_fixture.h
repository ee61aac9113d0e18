// The real game on a memory store: scenes registered, run-wide flags reset, frames on demand.
#pragma once

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "recording_store.h"
#include "scenes/game.h"
#include "tap_input.h"

namespace rs::testing {

class GameFixture {
public:
    GameFixture() : engine({&store, nullptr, &log}), capture(log) {
        resetRunFlags();
        registerGame(engine);
    }
    ~GameFixture() { resetRunFlags(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    // Advances whole frames until `seconds` of game time have passed.
    void wait(double seconds) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) engine.frame(1.0 / 60);
    }
    void tap(Object& target) {
        auto point = engine.tapPoint(target);
        ASSERT_TRUE(point.has_value()) << target.name << " is not on screen";
        rs::testing::tapAt(engine, *point, 1.0 / 60);
    }
    Object& find(const std::string& name) {
        Object* o = engine.scene().findAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }

    RecordingStore store;
    Log log;
    Engine engine;
    LogCapture capture;
};

}  // namespace rs::testing
