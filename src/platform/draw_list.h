// What one frame shows, as plain data: the engine fills it, a front end draws it.
#pragma once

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

struct DrawList {
    Mat4 viewProjection;  // world to clip space, from the scene's camera
    Color clearColor{0.53f, 0.75f, 0.92f, 1};
    Vec3 lightDirection{0.4f, -1.0f, 0.3f};
    std::vector<DrawBox> boxes;
    std::vector<DrawUiItem> ui;
    int screenWidth = 0, screenHeight = 0;
};

}  // namespace rs
