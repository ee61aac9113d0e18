// Map lanterns.
#include "scenery/follow_lanterns.h"

#include "platform/engine.h"
#include "platform/light.h"
#include "scenery/day_and_night_change.h"

namespace rs {

// Copies the intensity of the cycle's first lantern to this object's own light every frame. start
// finds the cycle and the light once, and update does nothing while either is missing.
void FollowLanterns::start() {
    dayandnightchange = engine().scene().findComponent<DayAndNightChange>();
    light = object().getComponent<Light>();
}

void FollowLanterns::update() {
    const DayAndNightChange* cycle = dayandnightchange.get();
    Light* own = light.get();
    // The empty check must come before front(), which is undefined on an empty vector.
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
