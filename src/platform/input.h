// The input of one frame, as a front end hands it to the engine.
#pragma once

#include <vector>

#include "platform/math.h"

namespace rs {

struct PointerEvent {
    enum class Kind { Press, Release, Move } kind = Kind::Press;
    Vec2 screen;  // window pixels, origin top left
};

struct FrameInput {
    std::vector<PointerEvent> pointer;
    bool backDown = false;  // the device's back key went down this frame
    bool backUp = false;
    bool tapAreaPress = false;  // Space: a press on the run's tap area
    bool tapAreaRelease = false;
};

}  // namespace rs
