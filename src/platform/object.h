// Scene objects: name, tag, active flag, place in the hierarchy, transform and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace rs {

class ObjectList;
class Engine;

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}

    // The placement relative to the parent. A write that changes it is reported to the scene,
    // which is how the trigger contacts learn that something moved.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(Vec3 position);
    void setLocalRotation(Quat rotation);
    void setLocalScale(Vec3 scale);

    Vec3 position() const;
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    // Turn about the vertical axis by `degrees`, in the object's own frame.
    void rotateY(float degrees) { setLocalRotation(localRotation_ * Quat::yaw(degrees)); }
    // Counts the writes that changed the local placement: the display list keeps the matrices of
    // what did not move.
    unsigned version() const { return version_; }

private:
    Object& owner_;
    unsigned version_ = 1;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
};

class Object {
public:
    Object(ObjectList& owner, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    std::string name;
    std::string tag;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    Object* child(std::size_t index) const;
    Object* findChild(std::string_view childName) const;  // direct children only
    // Keeps the world placement when `keepWorld`; else the local values are kept.
    void setParent(Object* newParent, bool keepWorld = true);
    bool isDescendantOf(const Object& ancestor) const;

    // Something happened here that can move a collider on this object or below it, or change
    // whether it takes part in overlaps (a move, a re-parenting, a collider's size, ...): the
    // scene lists the object, once, for the trigger contacts' next fixed step.
    void placementChanged();
    // The transform was written: the scene lists the object, once, for the display list's next
    // look.
    void transformWritten();
    // Colliders on this object and below it, gone or not: where there are none, nothing to tell.
    int collidersBelow() const { return collidersBelow_; }
    // On the scene's list of changed objects, waiting for the next fixed step.
    bool listed() const { return listed_; }

    // A new object in the same scene (or template), as the last child of this one.
    Object& createChild(std::string childName);

    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->type_ = &kComponentType<T>;
        T& ref = *component;
        attach(std::move(component));
        return ref;
    }
    Component& attach(std::unique_ptr<Component> component);
    // Taken off at the end of the frame.
    void removeComponent(Component& component);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (c->template is<T>()) return static_cast<T*>(c.get());
        return nullptr;
    }
    Component* getComponentByName(std::string_view typeName) const;
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = true) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Removal takes effect at the end of the frame, for this object and everything below it.
    void destroy();
    bool pendingRemoval() const { return pendingRemoval_; }
    // Roots marked so are carried over into the next scene with everything below them.
    void surviveSceneChange() { survives_ = true; }
    bool survivesSceneChange() const;

    ObjectList& owner() const { return *owner_; }
    Engine* engine() const;
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    long long serial() const { return serial_; }

private:
    friend class ObjectList;
    friend class Scene;
    friend class Engine;

    // Adds `count` to the colliders counted on this object and above it.
    void countColliders(int count);

    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (c->template is<T>()) out.push_back(static_cast<T*>(c.get()));
        for (Object* child : children_) child->collectInChildren(out, includeInactive);
    }
    // Recomputes the cached active-in-hierarchy flag of this object and everything below it.
    void refreshActiveInHierarchy();

    // Beside the transform: every way up to the root reads the three of them at each object,
    // and every pass over the frame's moments the flags.
    long long serial_ = 0;
    Object* parent_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingRemoval_ = false;
    bool survives_ = false;
    bool listed_ = false;      // on the scene's list of changed objects
    bool drawListed_ = false;  // on the scene's list of moves the display list has not seen
    ObjectList* owner_;
    Transform transform_{*this};
    int collidersBelow_ = 0;
    unsigned attached_ = 0;  // components joined to the scene's lists so far
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    // Where the display list keeps this object's matrices (its DrawNode), -1 before it has.
    mutable int drawNode_ = -1;
};

}  // namespace rs
