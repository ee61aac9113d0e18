// Paints a frame into a plain buffer of 32-bit pixels, row by row: polygons as spans of one colour
// (or a colour blended across a triangle), rectangles, and pictures scaled, tinted and blended.
// A pixel is covered when its sample point is: inside a left or top edge, outside a right or bottom
// one, so shapes that share an edge cover each pixel along it once.
#pragma once

#include <cstdint>
#include <vector>

namespace rs {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct CanvasPoint {
    float x, y;
};

struct CanvasRect {
    float x = 0, y = 0, w = 0, h = 0;
};

// RGBA bytes, rows top to bottom, straight alpha; the canvas only reads them.
struct Texels {
    int width = 0, height = 0;
    const uint8_t* rgba = nullptr;
    bool smooth = false;  // sampled between texels when scaled, else the nearest one
    explicit operator bool() const { return rgba && width > 0 && height > 0; }
};

enum class CanvasBlend {
    Over,  // the source over what is there, by its alpha
    Add    // the source, times its alpha, added to what is there
};

class SpanCanvas {
public:
    // `pixels` has `height` rows `pitch` bytes apart; each pixel holds red, green, blue and alpha
    // a byte each, red in the lowest byte (`redHigh` false) or in the third (`redHigh` true).
    void attach(void* pixels, int width, int height, int pitch, bool redHigh);
    int width() const { return width_; }
    int height() const { return height_; }
    Rgba8 at(int x, int y) const;

    void clear(Rgba8 color);
    // Rows whose centres lie between `top` and `bottom`, `from` at the top to `to` at the bottom.
    void gradient(float top, float bottom, Rgba8 from, Rgba8 to);
    // A convex polygon, either winding; blended by the colour's alpha when it is not opaque.
    void polygon(const CanvasPoint* points, int count, Rgba8 color);
    // A triangle whose colour is blended across it from its corners'.
    void shadedTriangle(const CanvasPoint* points, const Rgba8* colors);
    void rect(const CanvasRect& where, Rgba8 color);
    // The `source` part of `texels` (in texels) over `where`, each channel times `tint`'s.
    void picture(const Texels& texels, const CanvasRect& source, const CanvasRect& where,
                 Rgba8 tint, CanvasBlend blend);

private:
    uint32_t pack(Rgba8 c) const;
    uint32_t* row(int y) const {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels_) + long(y) * pitch_);
    }
    void span(int y, int x0, int x1, uint32_t packed, unsigned alpha);
    // Calls `fill(y, x0, x1)` for each row of the convex polygon, over the pixels [x0, x1).
    template <typename Fill>
    void eachSpan(const CanvasPoint* points, int count, Fill&& fill);

    void* pixels_ = nullptr;
    int width_ = 0, height_ = 0, pitch_ = 0;
    int redShift_ = 0;
    std::vector<float> left_, right_;  // a polygon's ends on each row
    std::vector<int> columns_;         // a picture's texel columns for each pixel column, two each
    std::vector<unsigned> weights_;
    std::vector<uint32_t> rowTexels_;
    uint8_t tinted_[4][256] = {};  // each channel's values times tableTint_'s
    uint8_t tableTint_[4] = {0, 0, 0, 0};
};

}  // namespace rs
