// Panels that pop in.
#include "ui/panel_pop_in.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/tween.h"

namespace rs {

void PanelPopIn::enabledChanged(bool active) {
    if (!active) return;
    elapsed_ = 0;
    object().transform().setLocalScale({0, 0, 1});
}

void PanelPopIn::update() {
    if (settled()) return;
    elapsed_ = std::min(duration, elapsed_ + static_cast<float>(engine().time().deltaTime));
    float t = duration > 0 ? elapsed_ / duration : 1.0f;
    float s = elapsed_ >= duration ? 1.0f : eased(Ease::OutBack, t);
    object().transform().setLocalScale({s, s, 1});
}

bool PanelPopIn::settled() const {
    return object().activeInHierarchy() && elapsed_ >= duration;
}

void PanelPopIn::fields(FieldVisitor& v) {
    v.field("duration", duration);
    v.field("elapsed", elapsed_);
}

bool settledForTaps(const Object& object) {
    if (!object.activeInHierarchy() || object.pendingRemoval()) return false;
    for (const Object* o = &object; o; o = o->parent()) {
        auto* pop = o->getComponent<PanelPopIn>();
        if (pop && pop->enabled && !pop->settled()) return false;
        Vec3 s = o->transform().localScale();
        if (s.x <= 0 || s.y <= 0) return false;
    }
    return true;
}

}  // namespace rs
