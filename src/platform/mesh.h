// A flat-shaded box that draws its object in the world.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class BoxMesh : public ComponentOf<BoxMesh> {
public:
    static constexpr std::string_view kTypeName = "BoxMesh";
    bool passive() const override { return true; }
    Vec3 center;
    Vec3 size{1, 1, 1};
    Color color;
    void fields(FieldVisitor& v) override {
        v.field("center", center);
        v.field("size", size);
        v.field("alpha", color.a);
    }
};

}  // namespace rs
