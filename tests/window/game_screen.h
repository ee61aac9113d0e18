// The real game's scenes in front of the window's font: a new player's save, and taps as a
// finger gives them.
#pragma once

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/settings_store.h"
#include "scenes/game.h"
#include "software_target.h"

namespace rs::testing {

class GameScreenTest : public GlyphCacheTest {
protected:
    void SetUp() override {
        GlyphCacheTest::SetUp();
        resetRunFlags();
        registerGame(engine);
        engine.loadSceneNow("Menu");  // a new player's save
    }
    void TearDown() override { resetRunFlags(); }

    MemoryStore store;
    Engine engine{{&store, nullptr, &log}};
};

// Pressed at the centre of what takes the tap, released the next frame.
inline void tapOn(Engine& engine, Object& target) {
    auto point = engine.tapPoint(target);
    ASSERT_TRUE(point.has_value()) << target.name;
    FrameInput down, up;
    down.pointer.push_back({PointerEvent::Kind::Press, *point});
    up.pointer.push_back({PointerEvent::Kind::Release, *point});
    engine.frame(1.0 / 60, down);
    engine.frame(1.0 / 60, up);
}

}  // namespace rs::testing
