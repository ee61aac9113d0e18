// Lights: the sun that shades the world's boxes, and point lights (lanterns) that glow nearby.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class Light : public ComponentOf<Light> {
public:
    static constexpr std::string_view kTypeName = "Light";
    bool passive() const override { return true; }

    enum class Kind { Directional, Point };
    Kind kind = Kind::Point;
    Color color{1, 1, 1, 1};
    // Directional: 1 is full daylight. Point: how strongly it lights what is within `range`;
    // the box it stands on glows fully from 1 up.
    float intensity = 1;
    float range = 6;  // point lights only, world units

    // A directional light shines along its object's +z.
    Vec3 direction() const;

    void fields(FieldVisitor& v) override {
        v.field("kind", kind);
        v.field("intensity", intensity);
        v.field("range", range);
    }
};

}  // namespace rs
