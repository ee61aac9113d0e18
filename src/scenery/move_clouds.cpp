// Cloud drift.
#include "scenery/move_clouds.h"

#include <utility>

#include "platform/engine.h"

namespace rs {

// Moves the object's x from MinX to MaxX as t grows, then swaps the two for the way back.
void MoveClouds::awake() {
    if (Switch) std::swap(MinX, MaxX);
}

void MoveClouds::side() {
    Transform& thisTransform = object().transform();
    Vec3 p = thisTransform.position();
    thisTransform.setPosition({lerp(MinX, MaxX, t), p.y, p.z});
    t += speed * static_cast<float>(engine().time().deltaTime);
    // At speed 0.02 a leg takes about 50 s; the swap makes t = 0 mean the end just reached.
    if (t > 1) {
        t = 0;
        std::swap(MinX, MaxX);
    }
}

void MoveClouds::fields(FieldVisitor& v) {
    v.field("MinX", MinX);
    v.field("MaxX", MaxX);
    v.field("speed", speed);
    v.field("Switch", Switch);
    v.field("t", t);
}

}  // namespace rs
