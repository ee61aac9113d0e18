// Components: their sequences and their place in the engine.
#include "platform/component.h"

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace rs {

Engine& Component::engine() const {
    return *object_->engine();
}

void Component::setEnabled(bool on) {
    if (on == enabled_) return;
    enabled_ = on;
    reportAppearanceChange();
    if (is<BoxCollider>()) reportPlacementChange();
}

void Component::reportAppearanceChange() const {
    if (object_) object_->owner().appearanceChanged();
}

void Component::reportPlacementChange() const {
    if (object_) object_->placementChanged();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !pendingRemoval_ && object_ && object_->activeInHierarchy();
}

void Component::startSequence(Sequence sequence) {
    if (!sequence.valid() || !isActiveAndEnabled()) return;
    Engine& e = engine();
    e.sequencesBegan();
    sequences_.push_back(std::move(sequence));
    // Starting may start further sequences here, so step by index, not by reference.
    std::size_t index = sequences_.size() - 1;
    sequences_[index].start(e.clock(), e.time().frameCount);
}

void Component::stopAllSequences() {
    // A sequence may be stopping itself from inside its own step: leave the frames to the
    // engine's sweep, which runs when no step is on the stack.
    for (auto& s : sequences_) s.cancel();
}

bool Component::hasRunningSequences() const {
    for (auto& s : sequences_)
        if (!s.done() && !s.cancelled()) return true;
    return false;
}

}  // namespace rs

namespace rs {

void AnyRef::retarget(Object* object) {
    component_ = nullptr;
    object_ = object;
    life_ = object ? std::weak_ptr<LifeToken>(object->life()) : std::weak_ptr<LifeToken>();
}

void AnyRef::retarget(Component* component) {
    object_ = nullptr;
    component_ = component;
    life_ = component ? std::weak_ptr<LifeToken>(component->life()) : std::weak_ptr<LifeToken>();
}

Object* AnyRef::targetObject() const {
    if (Component* c = component()) return &c->object();
    return object();
}

}  // namespace rs
