// Panels that pop in and shrink away.
#include "ui/panel_pop_in.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace rs {

// Animates a panel's scale up when it is shown and down when it is asked to go, with elapsed_ as
// the one clock for both. Being shown reaches popIn, which zeroes scale and clock; update then
// grows the panel, or hands over to shrink once shrinkAway has set shrinking_. The end of a shrink
// hides the target panel, and this method clears the shrink's state and restores the backdrop. The
// two free functions read that state through the object tree.
void PanelPopIn::enabledChanged(bool active) {
    // Hidden or shown again by something else halfway through a shrink: the shrink is over.
    if (shrinking_) {
        shrinking_ = false;
        if (Image* backdrop = backdrop_.get()) backdrop->color.a = backdropAlpha_;
        hideWhenGone_.reset();
        backdrop_.reset();
    }
    if (active) popIn();
}

void PanelPopIn::popIn() {
    elapsed_ = 0;
    object().transform().setLocalScale({0, 0, 1});
}

void PanelPopIn::update() {
    if (shrinking_) {
        shrink();
        return;
    }
    if (settled()) return;
    elapsed_ = std::min(duration, elapsed_ + static_cast<float>(engine().time().deltaTime));
    float t = duration > 0 ? elapsed_ / duration : 1.0f;
    // OutBack overshoots before it settles, so the last frame sets exactly 1 rather than trusting
    // the curve.
    float s = elapsed_ >= duration ? 1.0f : eased(Ease::OutBack, t);
    object().transform().setLocalScale({s, s, 1});
}

void PanelPopIn::shrinkAway(Object& panel) {
    if (shrinking_ || !object().activeInHierarchy()) {
        // An inactive object has no shrink to show, so the panel is hidden at once; a second
        // request during a shrink changes nothing.
        if (!shrinking_) panel.setActive(false);
        return;
    }
    shrinking_ = true;
    elapsed_ = 0;
    // A shrink may interrupt the pop-in: from scale 0.6, halfway through gives 0.3, with no jump
    // to full size.
    shrinkFrom_ = object().transform().localScale().x;
    hideWhenGone_ = panel;
    backdrop_ = Ref<Image>();
    if (Image* backdrop = panel.getComponent<Image>()) {
        backdrop_ = *backdrop;
        backdropAlpha_ = backdrop->color.a;
    }
}

// Evenly down to nothing, as the run's panels shrink away.
void PanelPopIn::shrink() {
    elapsed_ = std::min(duration, elapsed_ + static_cast<float>(engine().time().deltaTime));
    float t = duration > 0 ? elapsed_ / duration : 1.0f;
    if (elapsed_ >= duration) {
        endShrink();
        return;
    }
    float s = shrinkFrom_ * (1 - t);
    object().transform().setLocalScale({s, s, 1});
    if (Image* backdrop = backdrop_.get()) backdrop->color.a = backdropAlpha_ * (1 - t);
}

void PanelPopIn::endShrink() {
    object().transform().setLocalScale({0, 0, 1});
    // Copied because enabledChanged resets hideWhenGone_ while the panel is being hidden.
    Ref<Object> panel = hideWhenGone_;
    // Hiding the panel calls enabledChanged, which puts the backdrop's alpha back.
    if (Object* p = panel.get()) p->setActive(false);
    // Covers a target that no longer exists, or a hide that did not reach enabledChanged.
    if (shrinking_) enabledChanged(false);
}

bool PanelPopIn::hidesWhenGone(const Object& panel) const {
    return shrinking_ && hideWhenGone_.get() == &panel;
}

bool PanelPopIn::settled() const {
    return object().activeInHierarchy() && !shrinking_ && elapsed_ >= duration;
}

void PanelPopIn::fields(FieldVisitor& v) {
    v.field("duration", duration);
    v.field("elapsed", elapsed_);
    v.field("shrinking", shrinking_);
}

namespace {

bool shrinkingAwayUnder(const Object& o, const Object& panel) {
    if (auto* pop = o.getComponent<PanelPopIn>(); pop && pop->hidesWhenGone(panel)) return true;
    for (const Object* child : o.children())
        if (shrinkingAwayUnder(*child, panel)) return true;
    return false;
}

}  // namespace

bool shrinkingAway(const Object& panel) {
    return shrinkingAwayUnder(panel, panel);
}

bool settledForTaps(const Object& object) {
    if (!object.activeInHierarchy() || object.pendingRemoval()) return false;
    for (const Object* o = &object; o; o = o->parent()) {
        auto* pop = o->getComponent<PanelPopIn>();
        // A disabled PanelPopIn does not block taps, but a zero scale anywhere up the chain does.
        if (pop && pop->enabled() && !pop->settled()) return false;
        Vec3 s = o->transform().localScale();
        if (s.x <= 0 || s.y <= 0) return false;
    }
    return true;
}

}  // namespace rs
