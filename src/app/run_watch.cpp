// Finding the run's pieces once and following them by handle.
#include "app/run_watch.h"

#include "platform/engine.h"
#include "run/check_points.h"
#include "run/controller_platform.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"

namespace rs {

namespace {

// The component held, while it stands where a search for the first active one would find it;
// else the scene is searched again.
template <class T>
T* follow(Ref<T>& held, Engine& engine) {
    if (T* t = held.get(); t && t->object().activeInHierarchy()) return t;
    held = engine.scene().findComponent<T>();
    return held.get();
}

}  // namespace

MoveMap* RunWatch::map(Engine& engine) {
    return follow(map_, engine);
}

DorVorn* RunWatch::tapArea(Engine& engine) {
    return follow(tapArea_, engine);
}

ControllerPlatform* RunWatch::platform(Engine& engine) {
    if (ControllerPlatform* p = platform_.get()) {
        const Object& o = p->object();
        if (o.name == "Trains" && o.activeInHierarchy() && !o.pendingRemoval()) return p;
    }
    Object* trains = engine.scene().find("Trains");
    platform_ = trains ? trains->getComponent<ControllerPlatform>() : nullptr;
    return platform_.get();
}

const std::vector<Ref<Object>>& RunWatch::zones(Engine& engine) {
    const Scene& scene = engine.scene();
    MoveMap* run = map_.get();
    if (run && zonesMap_ == run && zonesScene_ == &scene && zonesVersion_ == scene.version())
        return zones_;
    zones_.clear();
    for (auto& o : scene.objects())
        if (o->name == kStoppingZoneName) zones_.emplace_back(o.get());
    zonesMap_ = run;
    zonesScene_ = &scene;
    zonesVersion_ = scene.version();
    return zones_;
}

Approach RunWatch::nextZone(Engine& engine, const Object* done) {
    Approach out;
    ControllerPlatform* platform = this->platform(engine);
    if (!platform || !platform->script_check1 || !platform->script_check2) return out;
    float mid = (platform->script_check1->object().transform().position().z +
                 platform->script_check2->object().transform().position().z) *
                0.5f;
    for (const Ref<Object>& zone : zones(engine)) {
        Object* o = zone.get();
        if (!o || !o->activeInHierarchy() || o == done) continue;
        float ahead = o->transform().position().z - mid;
        if (ahead <= 0.5f) continue;  // the zone we are at or have passed
        if (!out.found || ahead < out.toCentre) out = {ahead, true, o};
    }
    return out;
}

}  // namespace rs
