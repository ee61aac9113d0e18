// Owning lists of objects: scenes and the template library.
#include "platform/object_list.h"

#include <algorithm>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/templates.h"

namespace rs {

ObjectList::~ObjectList() {
    // Children are owned by the list, not by their parents: unhook before anything goes.
    for (auto& o : objects_) {
        o->parent_ = nullptr;
        o->children_.clear();
    }
}

Object& ObjectList::create(std::string name, Object* parent) {
    auto object = std::make_unique<Object>(*this, std::move(name));
    Object& ref = *object;
    if (engine_) ref.serial_ = engine_->nextSerial();
    objects_.push_back(std::move(object));
    if (parent) {
        ref.parent_ = parent;
        parent->children_.push_back(&ref);
        ref.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    changed();
    return ref;
}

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
    for (Object* o : changedObjects_) o->listed_ = false;
    changedObjects_.clear();
}

void ObjectList::unlist(Object& object) {
    if (!object.listed_) return;
    object.listed_ = false;
    std::erase(changedObjects_, &object);
}

void ObjectList::adopt(std::unique_ptr<Object> object) {
    object->owner_ = this;
    objects_.push_back(std::move(object));
    changed();
}

std::unique_ptr<Object> ObjectList::release(Object& object) {
    auto it =
        std::find_if(objects_.begin(), objects_.end(), [&](auto& o) { return o.get() == &object; });
    if (it == objects_.end()) return nullptr;
    auto out = std::move(*it);
    unlist(*out);
    objects_.erase(it);
    changed();
    return out;
}

int ObjectList::sweep() {
    if (removalsPending_ == 0) return 0;
    removalsPending_ = 0;
    // Components first, so a removed component's destroyed() still sees its whole object.
    for (auto& o : objects_) {
        auto& cs = o->components_;
        for (auto& c : cs)
            if (c->pendingRemoval_ || o->pendingRemoval_) c->destroyed();
        auto removedHere = [&o](auto& c) {
            if (!c->pendingRemoval_) return false;
            if (c->template is<BoxCollider>()) o->countColliders(-1);
            return true;
        };
        if (std::erase_if(cs, removedHere) > 0) changed();
    }
    int removed = 0;
    for (auto& o : objects_) {
        if (!o->pendingRemoval_) continue;
        ++removed;
        unlist(*o);
        if (o->parent_ && !o->parent_->pendingRemoval_) {
            o->parent_->countColliders(-o->collidersBelow_);
            std::erase(o->parent_->children_, o.get());
        }
    }
    if (removed == 0) return 0;
    std::erase_if(objects_, [](auto& o) { return o->pendingRemoval_; });
    changed();
    return removed;
}

Object& TemplateLibrary::add(std::string name) {
    building_ = true;
    return create(std::move(name));
}

Object* TemplateLibrary::get(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->parent() && o->name == name) return o.get();
    return nullptr;
}

}  // namespace rs
