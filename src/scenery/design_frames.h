// The scenery's steps "per frame" were tuned on a 60 fps display.
#pragma once

namespace rs {

// How many 60 fps frames this frame stands for: a step per frame scaled by it keeps a slide or a
// speed-up taking the same time at 30, 60 or 144 fps, and unchanged at 60.
inline float designFrames(double deltaTime) {
    constexpr double kDesignFramesPerSecond = 60.0;
    return static_cast<float>(deltaTime * kDesignFramesPerSecond);
}

}  // namespace rs
