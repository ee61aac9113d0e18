// The demo player's timing.
#include "app/autoplay.h"

#include <cmath>

#include "platform/engine.h"
#include "run/check_points.h"
#include "run/controller_platform.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"

namespace rs {

double Autoplay::brakingDistance(float speed, float timeStop, double frameDuration) {
    // The press takes one step at once; the map then moves every frame at the speed it has, and
    // a step is taken in the first frame at or after each wait, after that frame's motion.
    double distance = 0;
    double now = 0;
    double wake = timeStop;
    float v = speed - 1;
    distance += v * frameDuration;  // the frame of the press moves at the lowered speed
    while (v > 0) {
        now += frameDuration;
        distance += v * frameDuration;
        if (now >= wake - 1e-9) {
            v -= 1;
            wake = now + timeStop;
        }
    }
    return distance;
}

namespace {

struct Approach {
    double toCentre = 0;  // how far the check points' midpoint is behind the next zone's centre
    bool found = false;
};

// The nearest stopping zone ahead of the train's check points.
Approach nextZone(Engine& engine) {
    Approach out;
    Object* trains = engine.scene().find("Trains");
    auto* platform = trains ? trains->getComponent<ControllerPlatform>() : nullptr;
    if (!platform || !platform->script_check1 || !platform->script_check2) return out;
    float mid = (platform->script_check1->object().transform().position().z +
                 platform->script_check2->object().transform().position().z) *
                0.5f;
    for (auto& o : engine.scene().objects()) {
        if (o->name != kStoppingZoneName || !o->activeInHierarchy()) continue;
        float ahead = o->transform().position().z - mid;
        if (ahead <= 0.5f) continue;  // the zone we are at or have passed
        if (!out.found || ahead < out.toCentre) out = {ahead, true};
    }
    return out;
}

}  // namespace

FrameInput Autoplay::tapOn(Engine& engine, Object& tapArea) {
    FrameInput input;
    auto point = engine.tapPoint(tapArea);
    if (!point) return input;
    tapPoint_ = *point;
    input.pointer.push_back({PointerEvent::Kind::Press, tapPoint_});
    releasePending_ = true;
    ++taps_;
    return input;
}

FrameInput Autoplay::next(Engine& engine, double frameDuration) {
    if (releasePending_) {
        releasePending_ = false;
        FrameInput input;
        input.pointer.push_back({PointerEvent::Kind::Release, tapPoint_});
        return input;
    }
    auto* map = engine.scene().findComponent<MoveMap>();
    auto* dorVorn = engine.scene().findComponent<DorVorn>();
    if (!map || !dorVorn || DorVorn::Dor_Vorn || DorVorn::GameOver || map->speed <= 0) return {};
    Approach zone = nextZone(engine);
    if (!zone.found) return {};
    double stop = brakingDistance(map->speed, map->time_Stop, frameDuration);
    // Waiting one more frame moves the stop a frame's travel further on: tap in the frame that
    // lands closest to the zone's centre.
    double late = zone.toCentre - stop;
    if (late > map->speed * frameDuration * 0.5) return {};
    return tapOn(engine, dorVorn->object());
}

}  // namespace rs
