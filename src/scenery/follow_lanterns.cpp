// Map lanterns.
#include "scenery/follow_lanterns.h"

#include "platform/engine.h"
#include "platform/light.h"
#include "scenery/day_and_night_change.h"

namespace rs {

void FollowLanterns::awake() {
    dayandnightchange = engine().scene().findComponent<DayAndNightChange>();
    light = object().getComponent<Light>();
    follow();
}

// The cycle sets its lights as it is created, maybe after this lantern's block was laid: a lamp
// lit at night is lit in the scene's first frame.
void FollowLanterns::sceneLoaded() {
    follow();
}

void FollowLanterns::update() {
    follow();
}

void FollowLanterns::follow() {
    const DayAndNightChange* cycle = dayandnightchange.get();
    Light* own = light.get();
    if (!cycle || !own || cycle->lanterns.empty()) return;
    const Object* leader = cycle->lanterns.front().get();
    if (const Light* lead = leader ? leader->getComponent<Light>() : nullptr)
        own->intensity = lead->intensity;
}

void FollowLanterns::fields(FieldVisitor& v) {
    v.field("dayandnightchange", dayandnightchange);
    v.field("light", light);
}

}  // namespace rs
