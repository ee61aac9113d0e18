// The sky's textures and its drawing.
#include "platform/sdl/sky_painter.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

// Paints the sky in layers, plus the lamps' halos, from four textures that are white wherever they
// are not transparent, so a tint at draw time gives the colour. The constructor computes the
// pixels and make() uploads them. draw() then works back to front: gradient, stars, moon, sun,
// clouds. While canvas_ is set the shapes go to that canvas from the kept pixels, otherwise
// through the SDL renderer. halos() is a separate call because its light is added over what is
// already drawn. gradient() and tiled() share vertices_ and indices_ as scratch space and refill
// them before use.
constexpr int kTextureWidth = 512, kTextureHeight = 256;
constexpr int kDiscSize = 64;
// One texture width spans this share of the screen's width.
constexpr float kTileShare = 1.6f;

// Clamps before scaling, so out-of-range input saturates instead of wrapping in the eight-bit
// cast: 1.3 gives 255, -0.2 gives 0 and 0.35 gives 89.
Uint8 byteOf(float v) {
    return Uint8(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color colorOf(const Color& c) {
    return {byteOf(c.r), byteOf(c.g), byteOf(c.b), byteOf(c.a)};
}

// A small fixed generator, so the pattern never depends on the game's random numbers.
struct Pattern {
    uint32_t state;
    // Yields a value in [0, 1). Only the top 24 bits are used, which a float holds exactly, so the
    // result cannot round up to 1.
    float next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24);
    }
};

// Keeps the larger alpha where shapes overlap, so crossing wisps do not add up and a star's dim
// arm cannot darken a brighter star. There is no bounds check: callers keep x and y inside the
// texture.
void put(std::vector<uint8_t>& px, int width, int x, int y, float alpha) {
    size_t i = (size_t(y) * size_t(width) + size_t(x)) * 4;
    px[i] = px[i + 1] = px[i + 2] = 255;
    px[i + 3] = std::max(px[i + 3], byteOf(alpha));
}

}  // namespace

std::vector<uint8_t> SkyPainter::streakPixels(int width, int height) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4, 0);
    Pattern pattern{7};
    // Long soft wisps, thinning out towards the horizon (the texture's bottom).
    for (int n = 0; n < 14; ++n) {
        // The order of the next() calls is part of the pattern: adding or moving one changes every
        // later wisp. With cy in the top 75% and a half-thickness under 5% of the height, nothing
        // lands below 80%.
        float cx = pattern.next() * float(width), cy = pattern.next() * float(height) * 0.75f;
        float halfLength = (0.12f + 0.2f * pattern.next()) * float(width);
        float halfThick = (0.02f + 0.03f * pattern.next()) * float(height);
        for (int y = 0; y < height; ++y) {
            float dy = (float(y) - cy) / halfThick;
            if (dy * dy >= 1) continue;  // a row the wisp does not reach
            for (int x = 0; x < width; ++x) {
                // Measured across the seam too, so the texture tiles without a cut.
                float dx = std::fabs(float(x) - cx);
                // At width 512 with cx = 10, column 510 is 500 away directly but 12 across the
                // seam, so 12 counts. Dividing by the half-length puts the wisp's tip at 1.
                dx = std::min(dx, float(width) - dx) / halfLength;
                float d = dx * dx + dy * dy;
                // Fades from 0.55 at the centre to 0 at the ellipse's edge; d = 0.5 gives 0.1375.
                if (d < 1) put(px, width, x, y, 0.55f * (1 - d) * (1 - d));
            }
        }
    }
    return px;
}

std::vector<uint8_t> SkyPainter::starPixels(int width, int height) {
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4, 0);
    Pattern pattern{11};
    for (int n = 0; n < 220; ++n) {
        int x = int(pattern.next() * float(width)) % width;
        int y = int(pattern.next() * float(height)) % height;
        float brightness = 0.35f + 0.65f * pattern.next();
        put(px, width, x, y, brightness);
        // Brightness runs from 0.35 to 1, so about 23% of the stars pass. The arms wrap in x,
        // where the texture repeats, but are dropped past the top and bottom rows.
        if (brightness > 0.85f) {  // the brightest get a small cross
            put(px, width, (x + 1) % width, y, brightness * 0.5f);
            put(px, width, (x + width - 1) % width, y, brightness * 0.5f);
            if (y + 1 < height) put(px, width, x, y + 1, brightness * 0.5f);
            if (y > 0) put(px, width, x, y - 1, brightness * 0.5f);
        }
    }
    return px;
}

std::vector<uint8_t> SkyPainter::discPixels(int size) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 0);
    float half = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from texel centres and scaled so that the middle of each side is at 1.
            // Corners lie beyond 1, which is why the halo is clamped at 0.
            float r = std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half) / half;
            // A solid disc to 0.5 of the radius, then a soft halo.
            float alpha = r < 0.48f   ? 1
                          : r < 0.52f ? 1 - (r - 0.48f) / 0.04f * 0.6f
                                      : 0.4f * std::max(0.f, 1 - (r - 0.52f) / 0.48f);
            // The pieces meet at 1 and at 0.4, so there is no step between them. Squaring gives
            // 0.16 where the halo starts and 0.04 at r = 0.76.
            put(px, size, x, y, alpha * alpha);
        }
    return px;
}

std::vector<uint8_t> SkyPainter::glowPixels(int size) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 0);
    float half = float(size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = std::hypot(float(x) + 0.5f - half, float(y) + 0.5f - half) / half;
            // Reaches 0 before the corners, so the quad's square outline does not show; r = 0.5
            // ends up with alpha 0.25.
            float fall = std::max(0.f, 1 - r);
            put(px, size, x, y, fall * fall);
        }
    return px;
}

// The upload must come before the pixels are dropped. If SDL cannot create the texture, the layer
// tests false and the drawing methods skip it.
SkyPainter::Layer SkyPainter::make(std::vector<uint8_t> pixels, int width, int height) {
    Texture texture{SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                      width, height),
                    &SDL_DestroyTexture};
    if (texture) {
        SDL_UpdateTexture(texture.get(), nullptr, pixels.data(), width * 4);
        SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    }
    if (!keepPixels_) pixels = {};
    return {std::move(pixels), width, height, std::move(texture)};
}

// make() reads renderer_ and keepPixels_, and members initialise in declaration order, so both
// must stay declared ahead of the layers. The textures belong to the renderer, so the painter has
// to be destroyed first.
SkyPainter::SkyPainter(SDL_Renderer* renderer, bool keepPixels)
    : renderer_(renderer),
      keepPixels_(keepPixels),
      streaks_(make(streakPixels(kTextureWidth, kTextureHeight), kTextureWidth, kTextureHeight)),
      stars_(make(starPixels(kTextureWidth, kTextureHeight), kTextureWidth, kTextureHeight)),
      disc_(make(discPixels(kDiscSize), kDiscSize, kDiscSize)),
      glow_(make(glowPixels(kDiscSize), kDiscSize, kDiscSize)) {
    if (glow_) SDL_SetTextureBlendMode(glow_.texture.get(), SDL_BLENDMODE_ADD);
}

// The whole of a texture over `where`, tinted as SDL's colour and alpha modulation do.
void SkyPainter::copy(const Layer& layer, const SDL_FRect& where, SDL_Color tint,
                      CanvasBlend blend) {
    // Needs a painter built with keepPixels, since texels() points into the kept vector.
    if (canvas_) {
        canvas_->picture(layer.texels(), {0, 0, float(layer.width), float(layer.height)},
                         {where.x, where.y, where.w, where.h}, {tint.r, tint.g, tint.b, tint.a},
                         blend);
        return;
    }
    // SDL keeps the modulation on the texture between calls, so both parts are set for each copy.
    SDL_SetTextureColorMod(layer.texture.get(), tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(layer.texture.get(), tint.a);
    SDL_RenderCopyF(renderer_, layer.texture.get(), nullptr, &where);
}

void SkyPainter::gradient(const DrawSky& sky, float width, float height, float horizon) {
    SDL_Color top = colorOf(sky.zenith), low = colorOf(sky.horizon);
    top.a = low.a = 255;
    if (horizon <= 0) return;
    // Only down to the horizon: below it the target has been cleared to the horizon's colour.
    float h = std::min(horizon, height);
    if (canvas_) {
        canvas_->gradient(0, h, {top.r, top.g, top.b, 255}, {low.r, low.g, low.b, 255});
        return;
    }
    vertices_ = {{{0, 0}, top, {0, 0}},
                 {{width, 0}, top, {0, 0}},
                 {{width, h}, low, {0, 0}},
                 {{0, h}, low, {0, 0}}};
    indices_ = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
}

void SkyPainter::tiled(const Layer& layer, SDL_Color tint, float offset, float width,
                       float bottom) {
    if (!layer || tint.a == 0 || bottom <= 0) return;
    float tile = width * kTileShare;
    if (canvas_) {
        // Starts up to one tile left of the screen so the scroll leaves no gap. At width 1000 a
        // tile is 1600: offset 0.25 needs one copy from -400, offset 0.5 needs two, from -800 and
        // 800.
        for (float x = -offset * tile; x < width; x += tile)
            copy(layer, {x, 0, tile, bottom}, tint, CanvasBlend::Over);
        return;
    }
    vertices_.clear();
    indices_.clear();
    for (float x = -offset * tile; x < width; x += tile) {
        int base = int(vertices_.size());
        vertices_.push_back({{x, 0}, tint, {0, 0}});
        vertices_.push_back({{x + tile, 0}, tint, {1, 0}});
        vertices_.push_back({{x + tile, bottom}, tint, {1, 1}});
        vertices_.push_back({{x, bottom}, tint, {0, 1}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    SDL_RenderGeometry(renderer_, layer.texture.get(), vertices_.data(), int(vertices_.size()),
                       indices_.data(), int(indices_.size()));
}

void SkyPainter::disc(const ScreenRect& rect, SDL_Color color, float scaleX, float scaleY) {
    if (!disc_) return;
    copy(disc_, {rect.x * scaleX, rect.y * scaleY, rect.w * scaleX, rect.h * scaleY}, color,
         CanvasBlend::Over);
}

void SkyPainter::halos(const DrawList& list, int width, int height) {
    if (!glow_ || list.lights.empty()) return;
    constexpr float kHaloRadius = 0.9f;  // world units, per unit of intensity
    for (const DrawLight& light : list.lights) {
        auto clip = list.viewProjection.transform4(light.position);
        // Drops lamps behind or very close to the camera before the divisions by clip[3], which
        // would mirror or blow up their position.
        if (clip[3] <= 0.5f) continue;
        float x = (clip[0] / clip[3] * 0.5f + 0.5f) * float(width);
        float y = (0.5f - clip[1] / clip[3] * 0.5f) * float(height);
        // Strength levels off at intensity 2, while the radius below keeps growing with intensity.
        float strength = std::min(1.f, light.intensity / 2);
        float radius = kHaloRadius * (0.5f + light.intensity / 2) * list.viewProjection.m[1][1] /
                       clip[3] * float(height) * 0.5f;
        if (radius < 1 || x + radius < 0 || y + radius < 0 || x - radius > float(width) ||
            y - radius > float(height))
            continue;
        // Strength scales both colour and alpha, so the added light goes with its square: a full
        // white channel adds up to 0.15 at intensity 1 and 0.6 at intensity 2.
        copy(glow_, {x - radius, y - radius, radius * 2, radius * 2},
             {byteOf(light.color.r * strength), byteOf(light.color.g * strength),
              byteOf(light.color.b * strength), byteOf(0.6f * strength)},
             CanvasBlend::Add);
    }
}

void SkyPainter::draw(const DrawSky& sky, int width, int height, float scaleX, float scaleY) {
    float w = float(width), h = float(height), horizon = sky.horizonY * scaleY;
    gradient(sky, w, h, horizon);
    // Keeps the fraction in the forward direction for negative offsets too: -0.25 becomes 0.75, as
    // tiled() expects.
    float offset = sky.textureOffset - std::floor(sky.textureOffset);
    if (sky.stars > 0) tiled(stars_, {255, 255, 255, byteOf(sky.stars)}, offset, w, horizon);
    if (sky.moonShown)
        disc(sky.moonDisc, {225, 230, 245, byteOf(0.35f + 0.65f * sky.stars)}, scaleX, scaleY);
    if (sky.sunShown) disc(sky.sunDisc, colorOf(sky.sunColor), scaleX, scaleY);
    if (sky.daylight > 0) {
        SDL_Color tint = colorOf(sky.horizon);
        // The sums are made as int, so the cap works before the narrowing: 200 + 90 is 290 and
        // becomes 255 instead of wrapping.
        tint = {Uint8(std::min(255, tint.r + 90)), Uint8(std::min(255, tint.g + 90)),
                Uint8(std::min(255, tint.b + 90)), byteOf(0.8f * sky.daylight + 0.2f)};
        tiled(streaks_, tint, offset, w, horizon);
    }
}

}  // namespace rs
