// Background train motion.
#include "scenery/move_train_background.h"

#include <algorithm>

#include "platform/collider.h"
#include "platform/engine.h"
#include "scenery/arriving_train_background.h"
#include "scenery/day_and_night_change.h"
#include "scenery/design_frames.h"

namespace rs {

// Drives a background train from the day and night state that start looks up. By day update glides
// it towards posB; in the dark it heads for posC with growing speed. Touching the removal volume
// destroys it and clears the shared flag that holds back the next train.
void MoveTrainBackground::start() {
    dayandnightchange = engine().scene().findComponent<DayAndNightChange>();
}

void MoveTrainBackground::update() {
    Transform& thisTransform = object().transform();
    const Vec3 p = thisTransform.position();
    const float dt = static_cast<float>(engine().time().deltaTime);
    // The cap at 1 keeps a long frame from overshooting the stop.
    thisTransform.setPosition(p + (posB - p) * std::min(1.0f, speed * dt));
    const DayAndNightChange* cycle = dayandnightchange.get();
    if (cycle && cycle->Darkens()) {
        speed += kSpeedUpPerFrame * designFrames(engine().time().deltaTime);
        // Starts from p, the position before the glide, so in the dark this replaces the step
        // above; speed gains about 0.6 per second.
        thisTransform.setPosition(moveTowards(p, posC, speed * dt));
    }
}

void MoveTrainBackground::triggerEnter(BoxCollider& other) {
    if (other.object().name != "DestroyTrain") return;
    Arriving_Train_Background::createTrain = false;
    object().destroy();
}

void MoveTrainBackground::destroyed() {
    Arriving_Train_Background::createTrain = false;
}

void MoveTrainBackground::fields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("posB", posB);
    v.field("posC", posC);
    v.field("dayandnightchange", dayandnightchange);
}

}  // namespace rs
