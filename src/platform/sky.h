// The sky behind the world: a dome turning about the vertical axis with its object, showing the
// texture of the Material beside it, lit by the sun. Its look runs from day through dusk to night
// and back by the dome's turn, and dims with the sun.
#pragma once

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class Light;

class Sky : public ComponentOf<Sky> {
public:
    static constexpr std::string_view kTypeName = "Sky";
    bool passive() const override { return true; }

    struct Look {
        Color zenith, horizon;
    };
    Ref<Light> sun;
    Look day{{0.36f, 0.62f, 0.92f, 1}, {0.70f, 0.85f, 0.97f, 1}};
    Look dusk{{0.30f, 0.30f, 0.55f, 1}, {0.98f, 0.55f, 0.30f, 1}};
    Look night{{0.02f, 0.03f, 0.10f, 1}, {0.08f, 0.10f, 0.22f, 1}};

    // The dome's turn about the vertical axis, degrees in [0, 360); 0 is noon, 180 midnight.
    float turn() const;
    // How the sky looks at this turn with the sun at `sunIntensity`.
    DrawSky look(float turnDegrees, float sunIntensity) const;

    void fields(FieldVisitor& v) override { v.field("sun", sun); }
};

}  // namespace rs
