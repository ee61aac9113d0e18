// The base of every component: the engine's moments, its timed sequences and its published fields.
#pragma once

#include <cassert>
#include <memory>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/fields.h"
#include "platform/ref.h"
#include "platform/sequence.h"

namespace rs {

class Object;
class Engine;
class BoxCollider;

// The key of a component class, by which components are found without run-time type checks.
// A class built on another component class names it as `using ComponentBase = Base;`, so that a
// search for the base finds it too (the buttons built on ControllerButtons do).
struct ComponentType {
    const ComponentType* base = nullptr;
};

template <class T>
constexpr const ComponentType* componentBaseOf();
template <class T>
inline constexpr ComponentType kComponentType{componentBaseOf<T>()};
template <class T>
constexpr const ComponentType* componentBaseOf() {
    if constexpr (requires { typename T::ComponentBase; })
        return &kComponentType<typename T::ComponentBase>;
    else
        return nullptr;
}

class Component {
public:
    Component() = default;
    // A copy (from a template) carries the fields, never the owner or the running sequences.
    Component(const Component& other) : enabled_(other.enabled_), type_(other.type_) {}
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    virtual std::string_view typeName() const = 0;
    virtual std::unique_ptr<Component> clone() const = 0;
    // Publishes the fields by their names; handles among them are retargeted in template copies.
    virtual void fields(FieldVisitor&) {}
    // Data-only components (meshes, colliders, widgets) skip the per-frame passes entirely.
    virtual bool passive() const { return false; }

    // The moments; the order within a frame is documented in engine.h. The every-frame ones a
    // class leaves alone note so when first called, and the engine calls them no more: so an
    // override never calls these four of Component itself.
    virtual void awake() {}                              // on creation (once the object is active)
    virtual void start() {}                              // once, before the first update
    virtual void update() { idle_ |= kIdleUpdate; }      // every frame
    virtual void fixedUpdate() { idle_ |= kIdleFixed; }  // every fixed step
    virtual void lateUpdate() { idle_ |= kIdleLate; }    // every frame, after the sequences
    virtual void gui() { idle_ |= kIdleGui; }            // the GUI pass
    virtual void sceneLoaded() {}                        // after a scene has loaded
    virtual void triggerEnter(BoxCollider&) {}
    virtual void triggerLeave(BoxCollider&) {}
    virtual void press() {}      // a tap went down over this object
    virtual void release() {}    // the tap that went down here came up
    virtual void click() {}      // ... and came up over this object
    virtual void dragBegin() {}  // a drag began over this scroll view
    virtual void dragEnd() {}
    virtual void pointerEnter() {}
    virtual void pointerLeave() {}
    virtual void enabledChanged(bool) {}  // the component or its object became (in)active
    virtual void destroyed() {}           // just before removal at the end of a frame

    Object& object() const { return *object_; }
    Engine& engine() const;
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    // Active and enabled: gets every-frame calls.
    bool isActiveAndEnabled() const;

    // Starts a sequence owned by this component: its first step runs now.
    void startSequence(Sequence sequence);
    void stopAllSequences();
    bool hasRunningSequences() const;

    bool enabled() const { return enabled_; }
    // A collider switched on or off is reported to its scene like a move.
    void setEnabled(bool on);

    // Whether this component is a T (or built on one), by the key it was added with.
    template <class T>
    bool is() const {
        if constexpr (std::is_same_v<T, Component>) {
            return true;
        } else {
            for (const ComponentType* t = type_; t; t = t->base)
                if (t == &kComponentType<T>) return true;
            // A class built on another that does not name its ComponentBase would be missed by
            // every search for the base: the debug builds, which the tests run, catch it here.
            assert(!dynamic_cast<const T*>(this) &&
                   "a component class must name its ComponentBase");
            return false;
        }
    }

protected:
    // Tells the scene that this component's object may have moved a collider (a collider's size,
    // say): the trigger contacts look at it in their next step.
    void reportPlacementChange() const;
    // Tells the scene that this component looks different (a box's size or colour, say): the
    // display list reads it again.
    void reportAppearanceChange() const;

private:
    friend class Object;
    friend class Engine;
    friend class Scene;
    friend class ObjectList;
    friend class TriggerContacts;

    // Every-frame moments this component's class does not have.
    enum : unsigned char { kIdleFixed = 1, kIdleUpdate = 2, kIdleLate = 4, kIdleGui = 8 };

    bool enabled_ = true;
    // Beside the enabled flag: every pass over the frame's moments reads them together.
    bool awoken_ = false;
    bool started_ = false;
    bool lastActive_ = false;
    bool pendingRemoval_ = false;
    unsigned char idle_ = 0;
    Object* object_ = nullptr;
    unsigned attachOrder_ = 0;  // among its object's components in the scene, in attach order
    const ComponentType* type_ = nullptr;  // recorded by addComponent<T>; copies keep it
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    std::vector<Sequence> sequences_;
};

// Gives a component its type name and template copy: `class MoveMap : public ComponentOf<MoveMap>`.
template <class Derived>
class ComponentOf : public Component {
public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    std::string_view typeName() const override { return Derived::kTypeName; }
};

// The component as a T, or null when it is not one.
template <class T>
T* componentCast(Component* component) {
    return component && component->is<T>() ? static_cast<T*>(component) : nullptr;
}

}  // namespace rs
