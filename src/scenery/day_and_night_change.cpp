// The cycle runs on the application's running time, so it carries on across scene changes.
#include "scenery/day_and_night_change.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/light.h"
#include "platform/material.h"

namespace rs {

// Derives the dome's rotation and the texture scroll from the running time, then eases the sun and
// lanterns towards targets chosen by the dome's angle. The angle is recomputed each frame, while
// the light intensities and the darkens flag carry over from frame to frame. Other components read
// that flag through Darkens.
void DayAndNightChange::awake() {
    if (Light* light = sun.get()) light->intensity = 1;
}

void DayAndNightChange::lanternsTowards(float target, float t) {
    // Turned off, this leaves the lanterns at whatever intensity they have.
    if (!OnOffLight) return;
    for (const Ref<Object>& lantern : lanterns)
        if (Object* o = lantern.get())
            if (auto* light = o->getComponent<Light>())
                light->intensity = lerp(light->intensity, target, t);
}

void DayAndNightChange::update() {
    const double T = engine().time().time;
    const float dt = static_cast<float>(engine().time().deltaTime);
    if (Material* material = materialDay_and_Night.get())
        material->mainTextureOffset = {static_cast<float>(speedMat * T), 0};

    // Worked out in double and kept within two turns, where the quaternion's y repeats exactly.
    double turn = std::fmod(static_cast<double>(speedDome) * T, 720.0);
    // fmod keeps the sign of its first operand, so a negative speedDome gives, for example, -90,
    // which becomes 630.
    if (turn < 0) turn += 720.0;
    domeAngle_ = static_cast<float>(std::fmod(turn, 360.0));
    object().transform().setLocalRotation(Quat::yaw(static_cast<float>(turn)));
    // At 2 degrees per second, |y| passes 0.6 near 74 degrees (37 s) and 0.9 near 128 degrees (64
    // s), peaks at 180 degrees and falls back symmetrically by 360.
    const float y = static_cast<float>(std::sin(turn * 0.5 * kDegToRad));
    const float absY = std::fabs(y);

    Light* light = sun.get();
    auto sunTowards = [light](float target, float t) {
        if (light) light->intensity = lerp(light->intensity, target, t);
    };
    // Dusk and dawn share one band of |y|; darkens, set at night and cleared by day, tells them
    // apart.
    if (absY > kTwilightFrom && absY < kNightFrom && !darkens) sunTowards(0, kDuskRate * dt);
    if (absY > kNightFrom && absY < 1) {
        // Dusk pulls the sun towards 0, so night may raise it again towards kNightSun.
        sunTowards(kNightSun, speed_sunset_dawn * dt);
        lanternsTowards(kLanternsOn, kLanternRate * dt);
        darkens = true;
    }
    if (absY > kTwilightFrom && absY < kNightFrom && darkens) sunTowards(1, kDuskRate * dt);
    // An exact 0, as at time zero, changes nothing in that frame.
    if (y != 0 && absY < kTwilightFrom) {
        sunTowards(1, speed_sunset_dawn * dt);
        lanternsTowards(0, kLanternRate * dt);
        darkens = false;
    }
}

void DayAndNightChange::fields(FieldVisitor& v) {
    v.field("speed_sunset_dawn", speed_sunset_dawn);
    v.field("OnOffLight", OnOffLight);
    v.field("speedMat", speedMat);
    v.field("speedDome", speedDome);
    v.field("materialDay_and_Night", materialDay_and_Night);
    v.field("sun", sun);
    v.field("lanterns", lanterns);
    v.field("Darkens", darkens);
    v.field("domeAngle", domeAngle_);
}

}  // namespace rs
