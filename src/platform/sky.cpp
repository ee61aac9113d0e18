// The sky's look through the cycle.
#include "platform/sky.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"

namespace rs {

namespace {

Color mix(Color a, Color b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

Color dimmed(Color c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

// 0 at `from`, 1 at `to`, smooth in between (either way round).
float smoothstep(float from, float to, float x) {
    float t = std::clamp((x - from) / (to - from), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The height of the sun: 1 at noon, 0 at the turn's quarter points, -1 at midnight.
float sunHeight(float turnDegrees) {
    return std::cos(turnDegrees * kDegToRad);
}

}  // namespace

float Sky::turn() const {
    Vec3 ahead = object().transform().rotation().rotate({0, 0, 1});
    float degrees = std::atan2(ahead.x, ahead.z) / kDegToRad;
    return degrees < 0 ? degrees + 360 : degrees;
}

DrawSky Sky::look(float turnDegrees, float sunIntensity) const {
    float h = sunHeight(turnDegrees);
    // Day gives way to dusk as the sun nears the horizon, dusk to night once it is well below.
    float toDusk = smoothstep(0.45f, -0.1f, h);
    float toNight = smoothstep(-0.1f, -0.6f, h);
    Look now{mix(mix(day.zenith, dusk.zenith, toDusk), night.zenith, toNight),
             mix(mix(day.horizon, dusk.horizon, toDusk), night.horizon, toNight)};
    float brightness = 0.7f + 0.3f * std::clamp(sunIntensity, 0.0f, 1.0f);
    DrawSky sky;
    sky.shown = true;
    sky.zenith = dimmed(now.zenith, brightness);
    sky.horizon = dimmed(now.horizon, brightness);
    sky.daylight = 1 - toDusk;
    sky.stars = toNight;
    sky.sunColor = mix({1, 0.96f, 0.75f, 1}, {1, 0.5f, 0.22f, 1}, toDusk);
    return sky;
}

}  // namespace rs
