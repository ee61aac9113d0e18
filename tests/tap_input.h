// A whole tap at a screen point, as the window sends it: the press in one frame, the release in
// the next.
#pragma once

#include "platform/engine.h"
#include "platform/input.h"

namespace rs::testing {

inline void tapAt(Engine& engine, Vec2 point, double frameSeconds) {
    FrameInput down, up;
    down.pointer.push_back({PointerEvent::Kind::Press, point});
    up.pointer.push_back({PointerEvent::Kind::Release, point});
    engine.frame(frameSeconds, down);
    engine.frame(frameSeconds, up);
}

}  // namespace rs::testing
