// Handles between objects and components that read as none once their target has been removed.
#pragma once

#include <memory>
#include <type_traits>

namespace rs {

class Object;
class Component;

// Shared by an object or component with every handle to it; when the target goes, so does this.
struct LifeToken {};

// A handle to an object or to a component of any type; the common part of every Ref<T>.
class AnyRef {
public:
    AnyRef() = default;

    bool empty() const { return life_.expired(); }
    Object* object() const { return life_.expired() ? nullptr : object_; }
    Component* component() const { return life_.expired() ? nullptr : component_; }
    bool refersToComponent() const { return component_ != nullptr; }
    // The object a handle names: itself, or the one carrying the component.
    Object* targetObject() const;

    void reset() { *this = AnyRef(); }
    void retarget(Object* object);
    void retarget(Component* component);

protected:
    Object* object_ = nullptr;
    Component* component_ = nullptr;
    std::weak_ptr<LifeToken> life_;
};

// A typed handle: Ref<Object> or Ref<SomeComponent>.
template <class T>
class Ref : public AnyRef {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { assign(target); }
    Ref(T& target) { assign(&target); }

    T* get() const {
        if constexpr (std::is_same_v<T, Object>) {
            return object();
        } else {
            return static_cast<T*>(component());
        }
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    void assign(T* target) {
        if constexpr (std::is_same_v<T, Object>) {
            retarget(static_cast<Object*>(target));
        } else {
            retarget(static_cast<Component*>(target));
        }
    }
};

}  // namespace rs
