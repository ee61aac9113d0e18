// Components publish their fields by name: for the scripted driver and for copying templates.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace rs {

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, double& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vec3& value) = 0;
    virtual void field(std::string_view name, AnyRef& value) = 0;
    // A list of handles: its length is printed, its elements are copied like single handles.
    virtual void list(std::string_view name, std::size_t size,
                      const std::function<AnyRef&(std::size_t)>& element) = 0;
    // Any other list: only its length is published.
    virtual void length(std::string_view name, std::size_t size) = 0;

    template <class E>
    requires std::is_enum_v<E>
    void field(std::string_view name, E& value) {
        int asInt = static_cast<int>(value);
        field(name, asInt);
        value = static_cast<E>(asInt);
    }
    template <class T>
    void field(std::string_view name, std::vector<Ref<T>>& refs) {
        list(name, refs.size(), [&refs](std::size_t i) -> AnyRef& { return refs[i]; });
    }
    template <class T>
    void field(std::string_view name, std::vector<T>& values) {
        length(name, values.size());
    }
    template <class T>
    requires std::is_base_of_v<AnyRef, T>
    void field(std::string_view name, T& ref) { field(name, static_cast<AnyRef&>(ref)); }
};

// A visitor that ignores everything but handles: the base of the template-copy remapper.
class RefVisitor : public FieldVisitor {
public:
    void field(std::string_view, bool&) override {}
    void field(std::string_view, int&) override {}
    void field(std::string_view, float&) override {}
    void field(std::string_view, double&) override {}
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, Vec3&) override {}
    void length(std::string_view, std::size_t) override {}
    void list(std::string_view name, std::size_t size,
              const std::function<AnyRef&(std::size_t)>& element) override {
        for (std::size_t i = 0; i < size; ++i) field(name, element(i));
    }
    using FieldVisitor::field;
};

}  // namespace rs
