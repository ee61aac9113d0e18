// Owning lists of objects: scenes and the template library.
#include "platform/object_list.h"

#include <algorithm>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/templates.h"
#include "platform/ui.h"

namespace rs {

ObjectList::~ObjectList() {
    // Children are owned by the list, not by their parents: unhook before anything goes.
    for (auto& o : objects_) {
        // The loop unhooks the whole list before the vector frees its first object, so nothing is
        // freed while another object still points at it as parent or child.
        o->parent_ = nullptr;
        o->children_.clear();
    }
}

// Appends a new object and hands back a reference that the list goes on owning. The reference
// stays valid as objects_ grows, because the vector moves the unique_ptrs and not the objects.
Object& ObjectList::create(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *object;
    // Serials give the creation order that joined() and sweep() search by. A list without an
    // engine leaves the serial as the constructor set it.
    if (engine_) ref.serial_ = engine_->nextSerial();
    objects_.push_back(std::move(object));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
        // A child made under a switched-off parent starts out inactive too.
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    changed();
    return ref;
}

// A linear search in creation order, so of several objects with one name the earliest made wins.
// An object marked for removal is passed over although it stays in the list until sweep().
Object* ObjectList::find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && !o->pendingRemoval_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

Object* ObjectList::findAny(std::string_view name) const {
    for (auto& o : objects_)
        if (o->name == name && !o->pendingRemoval_) return o.get();
    return nullptr;
}

Object* ObjectList::findWithTag(std::string_view tag) const {
    for (auto& o : objects_)
        if (o->tag == tag && !o->pendingRemoval_ && o->activeInHierarchy()) return o.get();
    return nullptr;
}

// Unlike the find functions, this also counts inactive objects and those already marked for
// removal.
int ObjectList::count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(objects_.begin(), objects_.end(), [&](auto& o) { return o->name == name; }));
}

Object* ObjectList::findWithComponent(std::string_view typeName) const {
    for (auto& o : objects_)
        if (!o->pendingRemoval_ && o->activeInHierarchy() && o->getComponentByName(typeName))
            return o.get();
    return nullptr;
}

void ObjectList::forgetChanges() {
    // listed_ mirrors membership of changedObjects_, and unlist() trusts it to skip the search, so
    // flag and list have to be cleared together.
    for (Object* o : changedObjects_) o->listed_ = false;
    changedObjects_.clear();
}

void ObjectList::forgetMoves() {
    for (Object* o : drawMoved_) o->drawListed_ = false;
    drawMoved_.clear();
}

void ObjectList::unlist(Object& object) {
    // The engine is told first, while the object is still whole and still in the lists.
    if (engine_ && reportsChanges_) engine_->objectLeaving(*this, object);
    if (object.drawListed_) {
        object.drawListed_ = false;
        std::erase(drawMoved_, &object);
    }
    if (!object.listed_) return;
    object.listed_ = false;
    std::erase(changedObjects_, &object);
}

void ObjectList::joined(Component& component) {
    if (!reportsChanges_) return;  // a template library's parts are never played
    Object& owner = *component.object_;
    component.attachOrder_ = owner.attached_;
    // Stops at the largest unsigned value instead of wrapping to 0, which would order a late
    // component before the early ones.
    if (owner.attached_ < ~0u) ++owner.attached_;
    if (auto* box = componentCast<BoxCollider>(&component)) collidersCame_.push_back(box);
    long long serial = component.object_->serial_;
    if (component.is<RectTransform>()) {
        // Finds the place behind every entry with this serial or a smaller one, so an object
        // already listed sits just before it. With serials 3, 5, 9 and an owner of serial 5, the
        // place is at 9, the entry before it is the owner, and nothing is inserted twice.
        auto at = std::upper_bound(rectObjects_.begin(), rectObjects_.end(), serial,
                                   [](long long s, const Object* o) { return s < o->serial_; });
        if (at == rectObjects_.begin() || *(at - 1) != component.object_)
            rectObjects_.insert(at, component.object_);
    }
    if (component.passive()) return;
    // After everything on this object and on the objects made before it.
    auto at =
        std::upper_bound(behaviours_.begin(), behaviours_.end(), serial,
                         [](long long s, const Component* c) { return s < c->object_->serial_; });
    // With components on objects 2, 5, 5 and 8, a new one on object 5 goes in just before that of
    // object 8.
    behaviours_.insert(at, &component);
}

// Drops only the collider's records. Taking the component out of behaviours_ and its object out of
// rectObjects_ is left to the callers, release() and sweepRound().
void ObjectList::leaving(Component& component) {
    if (!reportsChanges_) return;
    if (auto* box = componentCast<BoxCollider>(&component)) {
        std::erase(collidersCame_, box);
        if (engine_) engine_->colliderLeaving(*box);
    }
}

// Takes ownership and enters the object's components in this list's records. The object goes to
// the end whatever its serial, so callers have to bring objects in by rising serial: sweep() runs
// a binary search over objects_.
void ObjectList::adopt(std::unique_ptr<Object> object) {
    object->owner_ = this;
    Object& o = *object;
    objects_.push_back(std::move(object));
    for (auto& c : o.components_) joined(*c);
    reshaped(o);
    changed();
}

// Hands ownership to the caller, or returns null if the object is not in this list. The lists here
// that name the object or its components are purged first, while parent and child links stay as
// they are.
std::unique_ptr<Object> ObjectList::release(Object& object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
    if (it == objects_.end()) return nullptr;
    auto out = std::move(*it);
    unlist(*out);
    for (auto& c : out->components_) {
        leaving(*c);
        std::erase(behaviours_, c.get());
    }
    std::erase(rectObjects_, out.get());
    // Marks for removal are dropped too, or the next sweep here would work on an object this list
    // no longer owns.
    std::erase(doomed_, out.get());
    std::erase_if(doomedComponents_, [&](const Component* c) { return c->object_ == out.get(); });
    objects_.erase(it);
    ++removals_;
    changed();
    return out;
}

// Expects each object once in `touched`; a duplicate would have its components' destroyed() called
// twice.
void ObjectList::sweepRound(std::vector<Object*>& touched) {
    // Components first, in creation order, so a removed component's destroyed() still sees its
    // whole object.
    for (Object* o : touched)
        for (auto& c : o->components_)
            if (c->pendingRemoval_ || o->pendingRemoval_) c->destroyed();
    // Has to come before the components are freed below, since the test reads through each
    // pointer.
    std::erase_if(behaviours_, [](const Component* c) {
        return c->pendingRemoval_ || c->object_->pendingRemoval_;
    });
    for (Object* o : touched) {
        auto removedHere = [this, o](auto& c) {
            if (!c->pendingRemoval_ && !o->pendingRemoval_) return false;
            leaving(*c);
            if (!c->pendingRemoval_) return false;  // goes with its object
            // Counts off only a collider marked by itself. For colliders that go with their
            // object, sweep() takes collidersBelow_ off the parent in one step.
            if (c->template is<BoxCollider>()) o->countColliders(-1);
            return true;
        };
        if (std::erase_if(o->components_, removedHere) > 0) {
            reshaped(*o);
            changed();
        }
    }
    // An object that stays but has lost its RectTransform leaves the interface list as well, which
    // is why this runs after the components were erased.
    auto noLongerInterface = [](const Object* o) {
        return o->pendingRemoval_ || !o->getComponent<RectTransform>();
    };
    for (Object* o : touched)
        if (noLongerInterface(o)) std::erase(rectObjects_, o);
}

int ObjectList::sweep() {
    if (doomed_.empty() && doomedComponents_.empty()) return 0;
    int removed = 0;
    // What a destroyed() marks goes in a further round of the same sweep.
    while (!doomed_.empty() || !doomedComponents_.empty()) {
        touched_.clear();
        touched_.insert(touched_.end(), doomed_.begin(), doomed_.end());
        for (Component* c : doomedComponents_) touched_.push_back(c->object_);
        // Emptied before the round starts, so marks made by a destroyed() collect here for the
        // next pass of the loop.
        doomed_.clear();
        doomedComponents_.clear();
        // Sorting brings duplicates together for std::unique. An object marked along with two of
        // its components comes in three times and is kept once.
        std::sort(touched_.begin(), touched_.end(),
                  [](const Object* a, const Object* b) { return a->serial_ < b->serial_; });
        touched_.erase(std::unique(touched_.begin(), touched_.end()), touched_.end());
        sweepRound(touched_);
        long long firstSerial = -1;
        for (Object* o : touched_) {
            if (!o->pendingRemoval_) continue;
            if (firstSerial < 0) firstSerial = o->serial_;
            ++removed;
            unlist(*o);
            // A parent that is marked too is left alone, as it goes in the same erase below.
            if (o->parent_ && !o->parent_->pendingRemoval_) {
                o->parent_->countColliders(-o->collidersBelow_);
                std::erase(o->parent_->children_, o);
            }
        }
        // Only components went in this round, so objects_ and removals_ stay as they are.
        if (firstSerial < 0) continue;
        // The list is in creation order: nothing before the first removed object moves.
        // (Objects are made with ever larger serials and brought in in order: the list is sorted.)
        auto from = std::lower_bound(objects_.begin(), objects_.end(), firstSerial,
                                     [](auto& o, long long s) { return o->serial_ < s; });
        // With serials 1, 4, 7, 9 and 7 removed, the search starts at 7 and only 9 moves.
        // remove_if keeps the order of those that stay.
        objects_.erase(
            std::remove_if(from, objects_.end(), [](auto& o) { return o->pendingRemoval_; }),
            objects_.end());
        ++removals_;
        changed();
    }
    touched_.clear();  // it names objects that are gone
    return removed;
}

Object& TemplateLibrary::add(std::string name) {
    // Set before the object is made, so whatever is attached to it finds building() already true.
    building_ = true;
    return create(std::move(name));
}

// Only objects without a parent count as templates; a child with the same name inside one is not
// returned.
Object* TemplateLibrary::get(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->parent() && o->name == name) return o.get();
    return nullptr;
}

}  // namespace rs
