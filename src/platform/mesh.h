// A flat-shaded box that draws its object in the world.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class BoxMesh : public ComponentOf<BoxMesh> {
public:
    static constexpr std::string_view kTypeName = "BoxMesh";
    bool passive() const override { return true; }

    // The box within its object: its centre and size.
    const Vec3& center() const { return center_; }
    const Vec3& size() const { return size_; }
    const Color& color() const { return color_; }
    // Paint that shines by itself (a line to aim at, a marker): lifted towards its own colour by
    // this much (0 to 1) whatever the light around it, so it reads at every hour.
    float glow() const { return glow_; }
    // Each change is told to the scene, so that the display list reads the box again (a value
    // set to what it was changes nothing).
    void setCenter(Vec3 center) { set(center_, center); }
    void setSize(Vec3 size) { set(size_, size); }
    void setColor(Color color) { set(color_, color); }
    void setGlow(float glow) { set(glow_, glow); }

    void fields(FieldVisitor& v) override {
        v.field("center", center_);
        v.field("size", size_);
        v.field("alpha", color_.a);
        v.field("glow", glow_);
    }

private:
    template <class T>
    void set(T& field, const T& value) {
        if (sameBits(field, value)) return;
        field = value;
        reportAppearanceChange();
    }
    Vec3 center_;
    Vec3 size_{1, 1, 1};
    Color color_;
    float glow_ = 0;
};

}  // namespace rs
