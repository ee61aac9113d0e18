// What one frame shows, as plain data: the engine fills it, a front end draws it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/picture.h"

namespace rs {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

// A box in the world: a unit cube centred at the origin, taken to the world by `model`.
struct DrawBox {
    Mat4 model;
    Color color;
    // A lamp: lifted towards `glowColor` by `glow` (0 to 1) whatever the light around it.
    float glow = 0;
    Color glowColor{1, 1, 1, 1};
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Screen rectangles are in window pixels, origin at the top left, y down.
struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct DrawQuad {
    ScreenRect rect;
    Color color;
    std::string
        sprite;  // a named procedural sprite ("round", "check", ...) or empty for a plain fill
    PicturePtr picture;  // when set, shown instead, whole and centred, tinted by `color`
};

struct DrawText {
    ScreenRect rect;
    std::string text;  // UTF-8
    Color color;
    float pixelSize = 16;
    TextAlign align = TextAlign::MiddleCenter;
};

// The interface in painting order: quads and texts interleaved as the hierarchy gives them.
struct DrawUiItem {
    enum class Kind { Quad, Text } kind = Kind::Quad;
    DrawQuad quad;
    DrawText text;
};

// A light that brightens the boxes near it (a lantern), in the world.
struct DrawLight {
    Vec3 position;
    Color color;
    float intensity = 0;
    float range = 0;
};

// The sky behind the world, when the scene has one: a gradient from the top of the screen to the
// horizon, a texture scrolled sideways over it, and the sun or the moon.
struct DrawSky {
    bool shown = false;
    Color zenith, horizon;
    float horizonY = 0;  // pixels from the top; the horizon's colour carries on below it
    std::string texture;
    float textureOffset = 0;  // texture widths, only the fraction shows
    float daylight = 1;       // 0 at night, 1 by day: how much of the texture's clouds show
    float stars = 0;          // 0 by day, 1 at night
    // The sun's and the moon's discs, where they are above the horizon and in view.
    bool sunShown = false, moonShown = false;
    ScreenRect sunDisc, moonDisc;
    Color sunColor{1, 0.95f, 0.7f, 1};
};

struct DrawList {
    Mat4 viewProjection;  // world to clip space, from the scene's camera
    Color clearColor{0.53f, 0.75f, 0.92f, 1};
    Vec3 lightDirection{0.4f, -1.0f, 0.3f};
    // The sun's strength on the boxes: 1 is full daylight; some light always remains.
    float lightIntensity = 1;
    std::vector<DrawLight> lights;
    DrawSky sky;
    std::vector<DrawBox> boxes;
    std::vector<DrawUiItem> ui;
    int screenWidth = 0, screenHeight = 0;
    // The engine that made the list and which of its lists it is: made again into the same list,
    // the next one writes only what changed. A list to be changed by hand is copied first (a copy
    // carries the mark with what it marks).
    std::weak_ptr<const void> madeBy;
    unsigned long long madeAt = 0;
};

}  // namespace rs
