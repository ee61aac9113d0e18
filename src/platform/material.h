// How a surface looks: a named procedural texture, its tint and the offset it is shifted by.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class Material : public ComponentOf<Material> {
public:
    static constexpr std::string_view kTypeName = "Material";
    bool passive() const override { return true; }

    std::string texture;
    Color color{1, 1, 1, 1};
    // In texture widths and heights; the texture repeats, so only the fraction shows.
    Vec2 mainTextureOffset;

    void fields(FieldVisitor& v) override {
        v.field("texture", texture);
        v.field("offsetX", mainTextureOffset.x);
        v.field("offsetY", mainTextureOffset.y);
    }
};

}  // namespace rs
