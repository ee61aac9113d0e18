// A background goods train: it glides to its stop by day and pulls away, ever faster, at night,
// until it reaches the "DestroyTrain" volume.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace rs {

class DayAndNightChange;

class MoveTrainBackground : public ComponentOf<MoveTrainBackground> {
public:
    static constexpr std::string_view kTypeName = "MoveTrainBackground";
    // Added to the pull-away speed every frame while it leaves.
    static constexpr float kSpeedUpPerFrame = 0.01f;  // a 60 fps frame's worth; scaled by the frame

    float speed = 0.5f;  // the glide factor by day, the pull-away speed at night
    Vec3 posB;           // the stop
    Vec3 posC;           // where it heads at night

    void start() override;
    void update() override;
    void triggerEnter(BoxCollider& other) override;
    // However the train goes (the removal volume, or its scene ending), a new one may come.
    void destroyed() override;
    void fields(FieldVisitor& v) override;

private:
    Ref<DayAndNightChange> dayandnightchange;
};

}  // namespace rs
