// Owns a set of objects in creation order: a scene's, or the templates'.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"

namespace rs {

class Engine;

class ObjectList {
public:
    explicit ObjectList(Engine* engine) : engine_(engine) {}
    ObjectList(const ObjectList&) = delete;
    ObjectList& operator=(const ObjectList&) = delete;
    virtual ~ObjectList();

    Object& create(std::string name, Object* parent = nullptr);
    // Live objects in creation order (those pending removal included until the frame ends).
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }

    Object* find(std::string_view name) const;        // first active object with that name
    Object* findAny(std::string_view name) const;     // ... active or not
    Object* findWithTag(std::string_view tag) const;  // first active object with that tag
    int count(std::string_view name) const;           // live objects of that name
    template <class T>
    T* findComponent() const {
        for (auto& o : objects_)
            if (o->activeInHierarchy())
                if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // First active object carrying a component of that type name.
    Object* findWithComponent(std::string_view typeName) const;

    Engine* engine() const { return engine_; }
    // While building, components wait with their creation moment until the build is done.
    bool building() const { return building_; }
    // Bumped whenever objects or components come or go, so cached lists know to rebuild.
    void changed() { ++version_; }
    unsigned long long version() const { return version_; }
    // What came or went beyond objects made, for a list kept of them that is made longer when
    // only objects were made (at the end, the list being in creation order): a count of the
    // objects that went, and the first serial of the objects that gained or lost a component or
    // a parent, or were brought in, since the list last said it had taken them.
    unsigned long long removals() const { return removals_; }
    long long firstReshaped() const { return firstReshaped_; }
    void forgetReshaped() { firstReshaped_ = kNoneReshaped; }
    static constexpr long long kNoneReshaped = std::numeric_limits<long long>::max();
    // Bumped whenever what the scene looks like may change other than by moves: an object
    // switched on or off or marked for removal, a component switched on or off, a box reshaped
    // or repainted. The display list looks at what it shows again.
    void appearanceChanged() { ++appearanceVersion_; }
    unsigned long long appearanceVersion() const { return appearanceVersion_; }

    // Objects reported since the last fixed step as having something that may have moved a
    // collider (see Object::placementChanged), each once; a scene keeps them, a template
    // library does not.
    const std::vector<Object*>& changedObjects() const { return changedObjects_; }
    void forgetChanges();
    // Objects whose transform was written since the display list last looked, each once; kept
    // from the first list made of the scene on (which reads every object), so that a game played
    // without a window keeps no list that only grows, and takes nothing off one as objects go.
    const std::vector<Object*>& drawMoved() const { return drawMoved_; }
    void forgetMoves();
    void recordMoves() { recordsMoves_ = reportsChanges_; }

    // The components that take part in the frame's moments (all but the passive ones), in
    // creation order, kept as components come and go.
    const std::vector<Component*>& behaviours() const { return behaviours_; }
    // The colliders that came (attached or brought in with their object) since the trigger
    // contacts last took them. A scene tells its engine's contacts of a collider that goes at
    // once, before it is freed.
    std::vector<BoxCollider*>& collidersCame() { return collidersCame_; }
    const std::vector<BoxCollider*>& collidersCame() const { return collidersCame_; }
    // The objects carrying a RectTransform (the interface), in creation order.
    const std::vector<Object*>& rectObjects() const { return rectObjects_; }

protected:
    friend class Object;
    friend class Engine;

    void adopt(std::unique_ptr<Object> object);
    std::unique_ptr<Object> release(Object& object);
    // Removes what was marked for removal; returns how many objects went.
    int sweep();

    Engine* engine_;
    std::vector<std::unique_ptr<Object>> objects_;
    bool building_ = false;
    unsigned long long version_ = 0;
    unsigned long long removals_ = 0;
    long long firstReshaped_ = kNoneReshaped;
    void reshaped(const Object& object) {
        firstReshaped_ = std::min(firstReshaped_, object.serial());
    }
    unsigned long long appearanceVersion_ = 0;
    // Marked for removal since the last sweep.
    std::vector<Object*> doomed_;
    std::vector<Component*> doomedComponents_;
    bool reportsChanges_ = false;
    std::vector<Object*> changedObjects_;
    std::vector<Object*> drawMoved_;
    bool recordsMoves_ = false;
    std::vector<Component*> behaviours_;
    std::vector<Object*> rectObjects_;
    std::vector<BoxCollider*> collidersCame_;

private:
    void unlist(Object& object);
    // A component joins or leaves the lists kept for the engine.
    void joined(Component& component);
    void leaving(Component& component);
    void sweepRound(std::vector<Object*>& touched);
    std::vector<Object*> touched_;
};

// A scene: loaded by its exact name; owns its objects.
class Scene : public ObjectList {
public:
    Scene(Engine* engine, std::string name) : ObjectList(engine), name_(std::move(name)) {
        reportsChanges_ = true;
    }
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace rs
