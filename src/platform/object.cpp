// Objects, their hierarchy and their transforms.
#include "platform/object.h"

#include <algorithm>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/object_list.h"

namespace rs {

// Keeps the object tree with its placements and flags, and tells the owning ObjectList what
// changed. World placements are not stored but worked out by recursion through the parents, while
// activeInHierarchy_ and collidersBelow_ are cached, so code that changes the tree must bring them
// up to date. placementChanged() and transformWritten() each use a flag to list an object once.
// destroy() and removeComponent() only mark their target and add it to a list of the owner.
void Transform::setLocalPosition(Vec3 position) {
    if (sameBits(position, localPosition_)) return;
    localPosition_ = position;
    ++version_;
    owner_.placementChanged();
    owner_.transformWritten();
}

void Transform::setLocalRotation(Quat rotation) {
    if (sameBits(rotation, localRotation_)) return;
    localRotation_ = rotation;
    ++version_;
    owner_.placementChanged();
    owner_.transformWritten();
}

void Transform::setLocalScale(Vec3 scale) {
    if (sameBits(scale, localScale_)) return;
    localScale_ = scale;
    ++version_;
    owner_.placementChanged();
    owner_.transformWritten();
}

Vec3 Transform::position() const {
    return transformPoint({0, 0, 0});
}

void Transform::setPosition(Vec3 world) {
    Object* parent = owner_.parent();
    setLocalPosition(parent ? parent->transform().inverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    Object* parent = owner_.parent();
    return parent ? parent->transform().rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(Quat world) {
    Object* parent = owner_.parent();
    // World rotation is parent times local, so the parent's inverse goes on the left. inverse()
    // only negates x, y and z, which is right for unit quaternions.
    setLocalRotation(parent ? parent->transform().rotation().inverse() * world : world);
}

// Multiplied axis by axis, ignoring rotations: a parent of (2, 1, 1) and a child of (3, 1, 1) give
// (6, 1, 1), even if the child is turned.
Vec3 Transform::lossyScale() const {
    Object* parent = owner_.parent();
    return parent ? scaled(parent->transform().lossyScale(), localScale_) : localScale_;
}

Mat4 Transform::localToWorld() const {
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    Object* parent = owner_.parent();
    return parent ? parent->transform().localToWorld() * local : local;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    // Scale, then rotate, then move; inverseTransformPoint() undoes these in reverse. Unrotated,
    // with scale 2 and position x = 5, local x = 1 becomes 7, and back (7 - 5) / 2 = 1.
    Vec3 p = localPosition_ + localRotation_.rotate(scaled(localScale_, local));
    Object* parent = owner_.parent();
    return parent ? parent->transform().transformPoint(p) : p;
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Object* parent = owner_.parent();
    Vec3 p = parent ? parent->transform().inverseTransformPoint(world) : world;
    Vec3 unrotated = localRotation_.inverse().rotate(p - localPosition_);
    // An axis scaled to zero has no inverse; it yields 0 instead of an infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

Object::Object(ObjectList& owner, std::string objectName)
    : name(std::move(objectName)), owner_(&owner) {}

Object::~Object() = default;

void Object::placementChanged() {
    if (listed_ || collidersBelow_ == 0 || !owner_->reportsChanges_) return;
    listed_ = true;
    owner_->changedObjects_.push_back(this);
}

void Object::transformWritten() {
    if (drawListed_ || !owner_->recordsMoves_) return;
    drawListed_ = true;
    owner_->drawMoved_.push_back(this);
}

void Object::countColliders(int count) {
    for (Object* o = this; o; o = o->parent_) o->collidersBelow_ += count;
}

void Object::refreshActiveInHierarchy() {
    // Reads the parent's cached flag, so that one must be right already; hence the walk goes from
    // the top down.
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (Object* child : children_) child->refreshActiveInHierarchy();
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActiveInHierarchy();
    owner_->appearanceChanged();
    placementChanged();
    // Told after the flags are refreshed, and even if an inactive parent leaves the effective
    // state unchanged; setParent() compares first.
    if (Engine* e = engine(); e && !owner_->building()) e->activeChanged(*this);
}

Object* Object::child(std::size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

Object* Object::findChild(std::string_view childName) const {
    for (Object* c : children_)
        if (c->name == childName) return c;
    return nullptr;
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void Object::setParent(Object* newParent, bool keepWorld) {
    // A parent at or below this object would close a loop, and the walks up parent_ would not end.
    if (newParent == parent_ || newParent == this ||
        (newParent && newParent->isDescendantOf(*this)))
        return;
    // Read before parent_ changes, since all three are derived from the current parents.
    Vec3 worldPosition = transform_.position();
    Quat worldRotation = transform_.rotation();
    Vec3 worldScale = transform_.lossyScale();
    bool wasActive = activeInHierarchy();
    if (parent_) {
        // The whole subtree's count moves: an object with 3 colliders takes 3 from each old
        // ancestor and adds 3 to each new one.
        parent_->countColliders(-collidersBelow_);
        std::erase(parent_->children_, this);
    }
    parent_ = newParent;
    if (parent_) {
        parent_->children_.push_back(this);
        parent_->countColliders(collidersBelow_);
    }
    refreshActiveInHierarchy();
    placementChanged();
    owner_->reshaped(*this);
    owner_->changed();
    if (keepWorld) {
        transform_.setPosition(worldPosition);
        transform_.setRotation(worldRotation);
        Vec3 parentScale = parent_ ? parent_->transform().lossyScale() : Vec3{1, 1, 1};
        // World scale 6 under a parent of 2 becomes local 3; under a parent scale of 0 the world
        // value itself is kept.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        transform_.setLocalScale({safeDiv(worldScale.x, parentScale.x),
                                  safeDiv(worldScale.y, parentScale.y),
                                  safeDiv(worldScale.z, parentScale.z)});
    }
    if (wasActive != activeInHierarchy())
        if (Engine* e = engine(); e && !owner_->building()) e->activeChanged(*this);
}

Object& Object::createChild(std::string childName) {
    return owner_->create(std::move(childName), this);
}

Component& Object::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    // Taken before the move empties the pointer; the component stays at its heap address, so the
    // reference remains valid when components_ grows.
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (ref.is<BoxCollider>()) countColliders(1);
    owner_->joined(ref);
    owner_->reshaped(*this);
    owner_->changed();
    if (Engine* e = engine(); e && !owner_->building()) e->awakeIfActive(ref);
    return ref;
}

void Object::removeComponent(Component& component) {
    if (component.object_ != this) return;
    // A repeated call stops here, so the component is listed as doomed once.
    if (component.pendingRemoval_) return;
    component.pendingRemoval_ = true;
    owner_->doomedComponents_.push_back(&component);
    if (component.is<BoxCollider>()) placementChanged();
    component.stopAllSequences();
}

Component* Object::getComponentByName(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

void Object::destroy() {
    // Also ends the descent at a child destroyed earlier, which keeps each object on doomed_ once.
    if (pendingRemoval_) return;
    pendingRemoval_ = true;
    owner_->doomed_.push_back(this);
    owner_->appearanceChanged();
    placementChanged();
    for (auto& c : components_) c->stopAllSequences();
    for (Object* c : children_) c->destroy();
}

bool Object::survivesSceneChange() const {
    // A mark on any ancestor is enough, so a child need not carry its own.
    for (const Object* o = this; o; o = o->parent_)
        if (o->survives_) return true;
    return false;
}

Engine* Object::engine() const {
    return owner_->engine();
}

}  // namespace rs
