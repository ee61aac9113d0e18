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
    // Paint that shines by itself (a line to aim at, a marker): lifted towards its own colour by
    // this much (0 to 1) whatever the light around it, so it reads at every hour.
    float glow = 0;
    void fields(FieldVisitor& v) override {
        v.field("center", center);
        v.field("size", size);
        v.field("alpha", color.a);
        v.field("glow", glow);
    }
};

}  // namespace rs
