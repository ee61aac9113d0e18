// Templates: object trees kept outside any scene, inspected in place or copied into one.
#pragma once

#include <string>
#include <string_view>

#include "platform/object_list.h"

namespace rs {

class TemplateLibrary : public ObjectList {
public:
    explicit TemplateLibrary(Engine* engine) : ObjectList(engine) { building_ = true; }
    // A new template root; build its tree with createChild and addComponent.
    Object& add(std::string name);
    // The template root of that name, or null.
    Object* get(std::string_view name) const;
};

}  // namespace rs
