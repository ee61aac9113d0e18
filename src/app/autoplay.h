// The demo player: taps exactly when a stop begun now would come to rest well inside the next zone.
#pragma once

#include <optional>

#include "platform/input.h"

namespace rs {

class Engine;
class MoveMap;
class Object;

// What a player can see and work out: the train's speed and braking step, where the check points
// and the stopping zones are.
class Autoplay {
public:
    // The input to add to the coming frame of `frameDuration` seconds.
    FrameInput next(Engine& engine, double frameDuration);

    // Distance the map travels from a tap in the coming frame to rest, frame by frame as the
    // engine runs it: the first step at the press, one more each time `timeStop` has passed.
    static double brakingDistance(float speed, float timeStop, double frameDuration);

    int tapsMade() const { return taps_; }

private:
    FrameInput tapOn(Engine& engine, Object& tapArea);
    bool releasePending_ = false;
    Vec2 tapPoint_;
    int taps_ = 0;
};

}  // namespace rs
