// Procedural sprites: each shape is a signed distance in the unit square, turned into antialiased
// coverage at every level's own resolution so no level is a blurred copy of another.
#include "platform/sdl/sprites.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace rs {

namespace {

// Computes box and icon shapes as antialiased pixels and hands them out as SDL textures or raw
// texels, at a level chosen for the size asked. Shape functions map a point of the unit square, y
// downwards, to a distance that is negative inside; min joins two shapes, and max with a negated
// distance cuts one out of another. spritePixels() scales the distance to texels and turns it into
// alpha. A SpriteSet creates its sprites with empty levels, which levelFor() and texelsFor() fill
// on first request through pixelsOf().
struct P {
    float x, y;
};

// Must stay in ascending order: levelIndex() takes the first size that is large enough, and its
// result also indexes levels_.
constexpr std::array<int, 5> kLevelSizes = {16, 32, 64, 128, 256};
constexpr float kCornerRadius = kCornerShare;
constexpr float kPanelRim = 5.0f / 128.0f;
constexpr float kPanelRimShade = 0.62f;

// Projects p onto the line and clamps to the ends, which gives strokes round caps. The ends a and
// b must differ, or the division is 0 by 0.
float distanceToSegment(P p, P a, P b) {
    float abx = b.x - a.x, aby = b.y - a.y;
    float t =
        std::clamp(((p.x - a.x) * abx + (p.y - a.y) * aby) / (abx * abx + aby * aby), 0.f, 1.f);
    return std::hypot(p.x - (a.x + abx * t), p.y - (a.y + aby * t));
}

// Shrinks the full square by the radius, measures to that inner box, then grows it back, which
// rounds the corners. At (1, 0.5) qx equals the radius, so the result is 0: the shape touches the
// square's edge.
float roundedBoxDistance(P p) {
    float inner = 0.5f - kCornerRadius;
    float qx = std::abs(p.x - 0.5f) - inner, qy = std::abs(p.y - 0.5f) - inner;
    float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - kCornerRadius;
}

// The nearest segment wins, so segments that share an end point merge with a round joint.
float strokeDistance(P p, std::initializer_list<std::array<P, 2>> segments, float halfWidth) {
    float d = 1e9f;
    for (const auto& s : segments) d = std::min(d, distanceToSegment(p, s[0], s[1]));
    return d - halfWidth;
}

float circleDistance(P p, P centre, float radius) {
    return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

// The same construction for a box anywhere in the square. The radius must not exceed half the
// shorter side.
float boxDistance(P p, P min, P max, float radius) {
    float qx = std::abs(p.x - (min.x + max.x) * 0.5f) - ((max.x - min.x) * 0.5f - radius);
    float qy = std::abs(p.y - (min.y + max.y) * 0.5f) - ((max.y - min.y) * 0.5f - radius);
    return std::hypot(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) -
           radius;
}

// A coin: a disc with a groove around its face.
float coinDistance(P p) {
    float r = std::hypot(p.x - 0.5f, p.y - 0.5f);
    float groove = std::abs(r - 0.33f) - 0.035f;
    // Cuts away radii from 0.295 to 0.365, leaving the face inside and a rim out to 0.46. At r =
    // 0.33 the result is 0.035, which is outside.
    return std::max(r - 0.46f, -groove);
}

// A padlock: a shackle over a body with a keyhole.
float lockDistance(P p) {
    // An arch above y = 0.42 and two straight legs below it; both formulas agree on that line, so
    // the join is seamless.
    float shackle = p.y < 0.42f ? std::abs(circleDistance(p, {0.5f, 0.42f}, 0.19f)) - 0.06f
                                : std::abs(std::abs(p.x - 0.5f) - 0.19f) - 0.06f;
    // Ends the legs behind the body, which starts at 0.48; otherwise they would come out again
    // beneath it.
    if (p.y > 0.55f) shackle = 1;
    float body = boxDistance(p, {0.18f, 0.48f}, {0.82f, 0.9f}, 0.08f);
    float keyhole = circleDistance(p, {0.5f, 0.66f}, 0.07f);
    return std::min(shackle, std::max(body, -keyhole));
}

// A screen with a play triangle cut out of it.
float videoDistance(P p) {
    float screen = boxDistance(p, {0.08f, 0.2f}, {0.92f, 0.8f}, 0.12f);
    // The triangle as the largest of its three edges' signed distances.
    const P v[3] = {{0.4f, 0.34f}, {0.68f, 0.5f}, {0.4f, 0.66f}};
    float triangle = -1e9f;
    for (int i = 0; i < 3; ++i) {
        P a = v[i], b = v[(i + 1) % 3];
        float ex = b.x - a.x, ey = b.y - a.y, len = std::hypot(ex, ey);
        // Negative on the inner side of an edge for this vertex order; reversing the order would
        // flip the sign. At (0.5, 0.5) the edges give about -0.089, -0.089 and -0.1, so the
        // largest is negative and the point is cut from the screen.
        triangle = std::max(triangle, ((p.x - a.x) * ey - (p.y - a.y) * ex) / len);
    }
    return std::max(screen, -triangle);
}

float questionDistance(P p) {
    float hook = strokeDistance(p,
                                {{P{0.30f, 0.34f}, P{0.36f, 0.22f}},
                                 {P{0.36f, 0.22f}, P{0.50f, 0.16f}},
                                 {P{0.50f, 0.16f}, P{0.64f, 0.22f}},
                                 {P{0.64f, 0.22f}, P{0.68f, 0.34f}},
                                 {P{0.68f, 0.34f}, P{0.62f, 0.45f}},
                                 {P{0.62f, 0.45f}, P{0.52f, 0.53f}},
                                 {P{0.52f, 0.53f}, P{0.50f, 0.64f}}},
                                0.07f);
    // The hook's stroke ends at y = 0.71 and the dot begins at 0.74, which leaves a narrow gap
    // between them.
    return std::min(hook, circleDistance(p, {0.50f, 0.82f}, 0.08f));
}

// Signed distance, negative inside, in unit-square units.
float shapeDistance(SpriteShape shape, P p) {
    switch (shape) {
        case SpriteShape::Round:
        case SpriteShape::Panel:
            return roundedBoxDistance(p);
        case SpriteShape::Circle:
            return std::hypot(p.x - 0.5f, p.y - 0.5f) - 0.5f;
        case SpriteShape::Check:
            return strokeDistance(
                p, {{P{0.20f, 0.53f}, P{0.41f, 0.73f}}, {P{0.41f, 0.73f}, P{0.80f, 0.30f}}}, 0.08f);
        case SpriteShape::ArrowLeft:
            return strokeDistance(p,
                                  {{P{0.20f, 0.50f}, P{0.80f, 0.50f}},
                                   {P{0.20f, 0.50f}, P{0.46f, 0.24f}},
                                   {P{0.20f, 0.50f}, P{0.46f, 0.76f}}},
                                  0.07f);
        case SpriteShape::Coin:
            return coinDistance(p);
        case SpriteShape::Lock:
            return lockDistance(p);
        case SpriteShape::Video:
            return videoDistance(p);
        case SpriteShape::Question:
            return questionDistance(p);
        case SpriteShape::Ring: {
            // A disc with a clear ring cut into it: the mark of a chosen colour.
            float r = std::hypot(p.x - 0.5f, p.y - 0.5f);
            // The cleared band covers radii 0.315 to 0.405.
            return std::max(r - 0.5f, -(std::abs(r - 0.36f) - 0.045f));
        }
    }
    // Reached only by a value that is no enumerator; a distance of 1 is a whole sprite width
    // outside, so it draws nothing.
    return 1;
}

uint8_t toByte(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

// The panel's rim is darker so a tinted panel shows a slight border of its own colour.
float shade(SpriteShape shape, float distanceTexels, float size) {
    if (shape != SpriteShape::Panel) return 1;
    // Depth past the rim, in texels. At size 128 the rim is 5 texels: 4.5 inside the edge the
    // shade is 0.62, at 5 it is 0.81, and from 5.5 on it is 1.
    float depth = -distanceTexels - kPanelRim * size;
    return kPanelRimShade + (1 - kPanelRimShade) * std::clamp(depth + 0.5f, 0.f, 1.f);
}

SpriteFit fitOf(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Round:
        case SpriteShape::Panel:
            return SpriteFit::NineSlice;
        case SpriteShape::Circle:
        case SpriteShape::Ring:
            return SpriteFit::Stretch;
        case SpriteShape::Check:
        case SpriteShape::ArrowLeft:
        case SpriteShape::Coin:
        case SpriteShape::Lock:
        case SpriteShape::Video:
        case SpriteShape::Question:
            return SpriteFit::Icon;
    }
    return SpriteFit::Stretch;
}

}  // namespace

std::vector<uint8_t> spritePixels(SpriteShape shape, int size) {
    std::vector<uint8_t> rgba(size_t(size) * size_t(size) * 4);
    float n = float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Sampled at the texel's centre, then scaled to texels so the soft edge is one texel
            // wide at every size.
            float d = shapeDistance(shape, {(float(x) + 0.5f) / n, (float(y) + 0.5f) / n}) * n;
            uint8_t grey = toByte(shade(shape, d, n));
            uint8_t* px = &rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Transparent texels get their grey too, so linear filtering does not pull black into
            // the edges.
            px[0] = px[1] = px[2] = grey;
            // A texel centred on the outline gets half coverage, 128; half a texel inside is
            // opaque and half a texel outside is clear.
            px[3] = toByte(0.5f - d);
        }
    return rgba;
}

SpriteSet::Sprite::Sprite(SpriteShape drawn, SDL_Renderer* renderer, bool keepPixels)
    : shape(drawn), fit(fitOf(drawn)), renderer_(renderer), keepPixels_(keepPixels) {
    for (int size : kLevelSizes)
        levels_.push_back({size, {nullptr, &SDL_DestroyTexture}, false, {}});
}

// Picks the smallest level that is not below the request: 40 gives 64. Anything above 256 gets the
// 256 level, to be enlarged.
size_t SpriteSet::Sprite::levelIndex(float texels) {
    for (size_t i = 0; i < kLevelSizes.size(); ++i)
        if (float(kLevelSizes[i]) >= texels) return i;
    return kLevelSizes.size() - 1;
}

// An empty vector means not drawn yet. It fills the level from const callers, so two threads must
// not ask one sprite at once.
const std::vector<uint8_t>& SpriteSet::Sprite::pixelsOf(Level& level) const {
    if (level.pixels.empty()) level.pixels = spritePixels(shape, level.size);
    return level.pixels;
}

SDL_Texture* SpriteSet::Sprite::levelFor(float texels) const {
    Level& level = levels_[levelIndex(texels)];
    if (level.uploaded) return level.texture.get();
    // Set before the attempt, so a failed creation is not retried: this level then returns nullptr
    // on each call, and callers must handle that.
    level.uploaded = true;
    level.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                          SDL_TEXTUREACCESS_STATIC, level.size, level.size));
    if (!level.texture) return nullptr;
    SDL_UpdateTexture(level.texture.get(), nullptr, pixelsOf(level).data(), level.size * 4);
    SDL_SetTextureBlendMode(level.texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(level.texture.get(), SDL_ScaleModeLinear);
    // Must follow the upload, which reads these pixels.
    if (!keepPixels_) level.pixels = {};
    return level.texture.get();
}

Texels SpriteSet::Sprite::texelsFor(float texels) const {
    // Without kept pixels the result is an empty Texels. With them, its pointer refers to the
    // level's own vector and is good only while the sprite lives.
    if (!keepPixels_) return {};
    Level& level = levels_[levelIndex(texels)];
    return {level.size, level.size, pixelsOf(level).data(), true};
}

SpriteSet::SpriteSet(SDL_Renderer* renderer, bool keepPixels) {
    const std::pair<std::string_view, SpriteShape> named[] = {
        {"round", SpriteShape::Round},
        {"panel", SpriteShape::Panel},
        {"circle", SpriteShape::Circle},
        {"check", SpriteShape::Check},
        {"arrow-left", SpriteShape::ArrowLeft},
        {"coin", SpriteShape::Coin},
        {"lock", SpriteShape::Lock},
        {"video", SpriteShape::Video},
        {"question", SpriteShape::Question},
        {"ring", SpriteShape::Ring}};
    for (auto [name, shape] : named)
        sprites_.emplace_back(name, Sprite(shape, renderer, keepPixels));
}

// Compares names exactly, one by one, and gives nullptr for an unknown one. The pointer refers to
// an element the set owns, so it must not outlive the set.
const SpriteSet::Sprite* SpriteSet::find(std::string_view name) const {
    for (const auto& [key, sprite] : sprites_)
        if (key == name) return &sprite;
    return nullptr;
}

}  // namespace rs
