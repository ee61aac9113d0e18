// The cycle runs on the application's running time, so it carries on across scene changes.
#include "scenery/day_and_night_change.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/light.h"
#include "platform/material.h"

namespace rs {

void DayAndNightChange::awake() {
    if (Light* light = sun.get()) light->intensity = 1;
    catchUp(engine().time().time);
    showTurn(engine().time().time);
}

void DayAndNightChange::lanternsTowards(float target, float t) {
    // Turned off, this leaves the lanterns at whatever intensity they have.
    if (!OnOffLight) return;
    for (const Ref<Object>& lantern : lanterns)
        if (Object* o = lantern.get())
            if (auto* light = o->getComponent<Light>())
                light->intensity = lerp(light->intensity, target, t);
}

double DayAndNightChange::turnAt(double T) const {
    // Worked out in double and kept within two turns, where the quaternion's y repeats exactly.
    double turn = std::fmod(static_cast<double>(speedDome) * T, 720.0);
    return turn < 0 ? turn + 720.0 : turn;
}

float DayAndNightChange::showTurn(double T) {
    if (Material* material = materialDay_and_Night.get())
        material->mainTextureOffset = {static_cast<float>(speedMat * T), 0};
    const double turn = turnAt(T);
    domeAngle_ = static_cast<float>(std::fmod(turn, 360.0));
    object().transform().setLocalRotation(Quat::yaw(static_cast<float>(turn)));
    return static_cast<float>(std::sin(turn * 0.5 * kDegToRad));
}

void DayAndNightChange::followBand(float y, float dt) {
    const float absY = std::fabs(y);
    Light* light = sun.get();
    auto sunTowards = [light](float target, float t) {
        if (light) light->intensity = lerp(light->intensity, target, t);
    };
    if (absY > kTwilightFrom && absY < kNightFrom && !darkens) sunTowards(0, kDuskRate * dt);
    if (absY > kNightFrom && absY < 1) {
        sunTowards(kNightSun, speed_sunset_dawn * dt);
        lanternsTowards(kLanternsOn, kLanternRate * dt);
        darkens = true;
    }
    if (absY > kTwilightFrom && absY < kNightFrom && darkens) sunTowards(1, kDuskRate * dt);
    if (y != 0 && absY < kTwilightFrom) {
        sunTowards(1, speed_sunset_dawn * dt);
        lanternsTowards(0, kLanternRate * dt);
        darkens = false;
    }
}

// The cycle has been running since the game began, behind other scenes too: a scene that opens
// at dusk or at night shows that moment's lights from its first frame, not a noon sun that would
// then take seconds to catch up (or, at dawn, fall into darkness as if dusk had come).
void DayAndNightChange::catchUp(double now) {
    const double period = 360.0 / std::fabs(static_cast<double>(speedDome));
    if (!std::isfinite(period) || now <= 0) return;
    // The game starts at noon with the sun at 1 and the lanterns out, and every noon finds the
    // lights there again. From a noon at least one turn back, every band has had its whole length
    // to bring the lights to where it leaves them, whatever they started at.
    const double from = now > period ? std::floor(now / period - 1) * period : 0;
    const double step = std::max(kCatchUpStep, (now - from) / kCatchUpMostSteps);
    for (double t = from; t < now;) {
        const double next = std::min(t + step, now);
        const double turn = turnAt(next);
        followBand(static_cast<float>(std::sin(turn * 0.5 * kDegToRad)),
                   static_cast<float>(next - t));
        t = next;
    }
}

void DayAndNightChange::update() {
    const double T = engine().time().time;
    const float dt = static_cast<float>(engine().time().deltaTime);
    followBand(showTurn(T), dt);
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
