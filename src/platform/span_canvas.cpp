// Span filling on a 32-bit pixel buffer.
#include "platform/span_canvas.h"

#include <algorithm>
#include <cmath>

namespace rs {

namespace {

constexpr int kMostCorners = 8;

// Where in its square a pixel is sampled: rectangles and pictures at its centre, polygons at its
// lower right corner, as SDL's software rasterizer has them, so that a frame painted here keeps
// the edges it had when SDL drew it.
constexpr float kSample = 0.5f;
constexpr float kPolySample = 1;

// The first pixel whose centre is at or past `edge`, kept within [0, limit].
int firstCentreFrom(float edge, int limit, float sample = kSample) {
    float c = std::ceil(edge - sample);
    if (!(c > 0)) return 0;  // also NaN
    return c >= float(limit) ? limit : int(c);
}

// Rounded x / 255 for x up to 255 * 255, in each 16-bit lane of a packed pair.
uint32_t divideLanes(uint32_t x) {
    return ((x + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// As std::lround, without the library call it costs on every row. A face seen edge on steps its
// colour by millions a pixel across the one pixel it covers: such figures are held to where an int
// takes them (converting one past it is undefined, and traps in WebAssembly).
int nearestInt(float v) {
    constexpr float kLargest = 1 << 30;
    v = std::clamp(v, -kLargest, kLargest);
    return int(v + (v < 0 ? -0.5f : 0.5f));
}

unsigned times(unsigned a, unsigned b) {  // a * b / 255, rounded
    unsigned x = a * b + 128;
    return (x + (x >> 8)) >> 8;
}

// The source over the pixel: `sourceLow` and `sourceHigh` hold the source's channel pairs times
// its alpha (plus rounding), `keep` is 255 minus that alpha.
uint32_t over(uint32_t pixel, uint32_t sourceLow, uint32_t sourceHigh, uint32_t keep) {
    uint32_t low = (pixel & 0x00FF00FFu) * keep + sourceLow;
    uint32_t high = ((pixel >> 8) & 0x00FF00FFu) * keep + sourceHigh;
    return divideLanes(low) | divideLanes(high) << 8;
}

struct Blender {
    uint32_t low, high, keep;
    Blender(uint32_t packed, unsigned alpha)
        : low((packed & 0x00FF00FFu) * alpha + 0x00800080u),
          high(((packed >> 8) & 0x00FF00FFu) * alpha + 0x00800080u),
          keep(255 - alpha) {}
    uint32_t operator()(uint32_t pixel) const { return over(pixel, low, high, keep); }
};

// From a to b by f 256ths, the four channels two at a time.
uint32_t mixLanes(uint32_t a, uint32_t b, unsigned f) {
    unsigned keep = 256 - f;
    uint32_t low = ((a & 0x00FF00FFu) * keep + (b & 0x00FF00FFu) * f) >> 8;
    uint32_t high = ((a >> 8) & 0x00FF00FFu) * keep + ((b >> 8) & 0x00FF00FFu) * f;
    return (low & 0x00FF00FFu) | (high & 0xFF00FF00u);
}

Rgba8 Rgba8At(uint32_t pixel, int redShift) {
    return {uint8_t(pixel >> redShift), uint8_t(pixel >> 8), uint8_t(pixel >> (16 - redShift)),
            uint8_t(pixel >> 24)};
}

uint32_t addChannels(uint32_t pixel, unsigned r, unsigned g, unsigned b, int redShift) {
    int blueShift = 16 - redShift;
    unsigned pr = (pixel >> redShift) & 0xFF, pg = (pixel >> 8) & 0xFF,
             pb = (pixel >> blueShift) & 0xFF;
    pr = std::min(255u, pr + r);
    pg = std::min(255u, pg + g);
    pb = std::min(255u, pb + b);
    return (pixel & 0xFF000000u) | pr << redShift | pg << 8 | pb << blueShift;
}

}  // namespace

void SpanCanvas::attach(void* pixels, int width, int height, int pitch, bool redHigh) {
    pixels_ = pixels;
    width_ = pixels ? std::max(0, width) : 0;
    height_ = pixels ? std::max(0, height) : 0;
    pitch_ = pitch;
    redShift_ = redHigh ? 16 : 0;
}

uint32_t SpanCanvas::pack(Rgba8 c) const {
    return uint32_t(c.r) << redShift_ | uint32_t(c.g) << 8 | uint32_t(c.b) << (16 - redShift_) |
           uint32_t(c.a) << 24;
}

Rgba8 SpanCanvas::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    return Rgba8At(row(y)[x], redShift_);
}

// Each edge sets the ends of the rows it crosses: a row of a convex polygon meets two edges, so
// this does two steps a row whatever the polygon's corners.
template <typename Fill>
void SpanCanvas::eachSpan(const CanvasPoint* points, int count, Fill&& fill) {
    if (count < 3 || count > kMostCorners) return;
    float top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) {
        top = std::min(top, points[i].y);
        bottom = std::max(bottom, points[i].y);
    }
    int firstRow = firstCentreFrom(top, height_, kPolySample),
        endRow = firstCentreFrom(bottom, height_, kPolySample);
    if (firstRow >= endRow) return;
    if (left_.size() < size_t(height_)) {
        left_.resize(size_t(height_));
        right_.resize(size_t(height_));
    }
    std::fill(left_.begin() + firstRow, left_.begin() + endRow, INFINITY);
    std::fill(right_.begin() + firstRow, right_.begin() + endRow, -INFINITY);
    for (int i = 0; i < count; ++i) {
        CanvasPoint a = points[i], b = points[(i + 1) % count];
        if (a.y == b.y) continue;
        // Worked out from the upper end, so an edge two shapes share gives both the same spans.
        if (a.y > b.y) std::swap(a, b);
        float slope = (b.x - a.x) / (b.y - a.y);
        int end = firstCentreFrom(b.y, height_, kPolySample);
        for (int y = firstCentreFrom(a.y, height_, kPolySample); y < end; ++y) {
            float x = a.x + (float(y) + kPolySample - a.y) * slope;
            left_[size_t(y)] = std::min(left_[size_t(y)], x);
            right_[size_t(y)] = std::max(right_[size_t(y)], x);
        }
    }
    for (int y = firstRow; y < endRow; ++y) {
        if (!(left_[size_t(y)] < right_[size_t(y)])) continue;
        int x0 = firstCentreFrom(left_[size_t(y)], width_, kPolySample);
        int x1 = firstCentreFrom(right_[size_t(y)], width_, kPolySample);
        if (x0 < x1) fill(y, x0, x1);
    }
}

void SpanCanvas::span(int y, int x0, int x1, uint32_t packed, unsigned alpha) {
    uint32_t* line = row(y);
    if (alpha == 255) {
        std::fill(line + x0, line + x1, packed);
        return;
    }
    if (alpha == 0) return;
    Blender blend(packed, alpha);
    for (int x = x0; x < x1; ++x) line[x] = blend(line[x]);
}

void SpanCanvas::clear(Rgba8 color) {
    uint32_t packed = pack(color);
    for (int y = 0; y < height_; ++y) std::fill(row(y), row(y) + width_, packed);
}

void SpanCanvas::gradient(float top, float bottom, Rgba8 from, Rgba8 to) {
    if (!(bottom > top)) return;
    int firstRow = firstCentreFrom(top, height_), endRow = firstCentreFrom(bottom, height_);
    auto mix = [](uint8_t a, uint8_t b, float t) {
        return uint8_t(std::lround(float(a) + (float(b) - float(a)) * t));
    };
    for (int y = firstRow; y < endRow; ++y) {
        float t = (float(y) + kSample - top) / (bottom - top);
        Rgba8 c{mix(from.r, to.r, t), mix(from.g, to.g, t), mix(from.b, to.b, t),
                mix(from.a, to.a, t)};
        span(y, 0, width_, pack(c), c.a);
    }
}

void SpanCanvas::polygon(const CanvasPoint* points, int count, Rgba8 color) {
    if (color.a == 0) return;
    uint32_t packed = pack(color);
    eachSpan(points, count, [&](int y, int x0, int x1) { span(y, x0, x1, packed, color.a); });
}

void SpanCanvas::shadedTriangle(const CanvasPoint* p, const Rgba8* colors) {
    float twiceArea = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (!(std::fabs(twiceArea) > 1e-6f)) return;
    // Each channel is a plane over the screen: its value at the first corner and its steps.
    struct Channel {
        float at, dx, dy;
    };
    auto plane = [&](uint8_t a, uint8_t b, uint8_t c) {
        float db = float(b) - float(a), dc = float(c) - float(a);
        return Channel{float(a), (db * (p[2].y - p[0].y) - dc * (p[1].y - p[0].y)) / twiceArea,
                       (dc * (p[1].x - p[0].x) - db * (p[2].x - p[0].x)) / twiceArea};
    };
    const Channel channels[4] = {
        plane(colors[0].r, colors[1].r, colors[2].r), plane(colors[0].g, colors[1].g, colors[2].g),
        plane(colors[0].b, colors[1].b, colors[2].b), plane(colors[0].a, colors[1].a, colors[2].a)};
    constexpr float kOne = 65536;
    constexpr int kTop = 255 << 16 | 0xFFFF;
    bool evenAlpha = colors[0].a == colors[1].a && colors[0].a == colors[2].a;
    eachSpan(p, 3, [&](int y, int x0, int x1) {
        float cx = float(x0) + kPolySample - p[0].x, cy = float(y) + kPolySample - p[0].y;
        int value[4], step[4];
        bool inRange = true;  // then no pixel of the row needs clamping, as the colour is linear
        for (int k = 0; k < 4; ++k) {
            const Channel& c = channels[k];
            value[k] = nearestInt((c.at + c.dx * cx + c.dy * cy) * kOne) + int(kOne / 2);
            step[k] = nearestInt(c.dx * kOne);
            int last = value[k] + step[k] * (x1 - x0 - 1);
            inRange = inRange && value[k] >= 0 && value[k] <= kTop && last >= 0 && last <= kTop;
        }
        uint32_t* line = row(y);
        if (inRange && evenAlpha && colors[0].a == 255) {
            uint32_t alpha = 0xFF000000u;
            int blueShift = 16 - redShift_;
            for (int x = x0; x < x1; ++x) {
                line[x] = alpha | uint32_t(value[0] >> 16) << redShift_ |
                          uint32_t(value[1] >> 16) << 8 | uint32_t(value[2] >> 16) << blueShift;
                value[0] += step[0];
                value[1] += step[1];
                value[2] += step[2];
            }
            return;
        }
        for (int x = x0; x < x1; ++x) {
            Rgba8 c;
            uint8_t* out[4] = {&c.r, &c.g, &c.b, &c.a};
            for (int k = 0; k < 4; ++k) {
                *out[k] = uint8_t(std::clamp(value[k] >> 16, 0, 255));
                value[k] += step[k];
            }
            line[x] = c.a == 255 ? pack(c) : Blender(pack(c), c.a)(line[x]);
        }
    });
}

void SpanCanvas::rect(const CanvasRect& where, Rgba8 color) {
    if (color.a == 0 || !(where.w > 0) || !(where.h > 0)) return;
    int x0 = firstCentreFrom(where.x, width_), x1 = firstCentreFrom(where.x + where.w, width_);
    int y0 = firstCentreFrom(where.y, height_), y1 = firstCentreFrom(where.y + where.h, height_);
    uint32_t packed = pack(color);
    for (int y = y0; y < y1 && x0 < x1; ++y) span(y, x0, x1, packed, color.a);
}

void SpanCanvas::picture(const Texels& texels, const CanvasRect& source, const CanvasRect& where,
                         Rgba8 tint, CanvasBlend blend) {
    if (!texels || tint.a == 0 || !(where.w > 0) || !(where.h > 0)) return;
    int x0 = firstCentreFrom(where.x, width_), x1 = firstCentreFrom(where.x + where.w, width_);
    int y0 = firstCentreFrom(where.y, height_), y1 = firstCentreFrom(where.y + where.h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    float perX = source.w / where.w, perY = source.h / where.h;
    bool smooth = texels.smooth && (std::fabs(perX - 1) > 1e-3f || std::fabs(perY - 1) > 1e-3f);
    // Where each pixel's centre falls in the texels, less half a texel when sampling between.
    float half = smooth ? 0.5f : 0;
    auto texelX = [&](int x) { return source.x + (float(x) + kSample - where.x) * perX - half; };
    auto texelY = [&](int y) { return source.y + (float(y) + kSample - where.y) * perY - half; };
    auto* rgba = reinterpret_cast<const uint32_t*>(texels.rgba);
    int lastX = texels.width - 1, lastY = texels.height - 1;
    auto clampX = [&](int x) { return std::clamp(x, 0, lastX); };
    auto clampY = [&](int y) { return std::clamp(y, 0, lastY); };

    // Each channel's tint as a table: one look-up a channel for each texel. The glyphs of a text
    // and the cells of a nine-slice share theirs.
    const uint8_t tints[4] = {tint.r, tint.g, tint.b, tint.a};
    if (!std::equal(tints, tints + 4, tableTint_)) {
        std::copy(tints, tints + 4, tableTint_);
        for (int k = 0; k < 4; ++k)
            for (unsigned v = 0; v < 256; ++v) tinted_[k][v] = uint8_t(times(v, tints[k]));
    }
    const auto& tinted = tinted_;
    // A texel tinted, as a pixel and the alpha it is laid with; texels are RGBA in memory, red
    // first.
    auto shade = [&](uint32_t texel, unsigned& alpha) {
        alpha = tinted[3][texel >> 24];
        return pack({tinted[0][texel & 0xFF], tinted[1][(texel >> 8) & 0xFF],
                     tinted[2][(texel >> 16) & 0xFF], 255});
    };
    auto put = [&](uint32_t& pixel, uint32_t texel) {
        unsigned alpha;
        uint32_t packed = shade(texel, alpha);
        if (alpha == 0) return;
        if (blend == CanvasBlend::Add) {
            pixel = addChannels(pixel, times(Rgba8At(packed, redShift_).r, alpha),
                                times((packed >> 8) & 0xFF, alpha),
                                times(Rgba8At(packed, redShift_).b, alpha), redShift_);
            return;
        }
        pixel = alpha == 255 ? packed : Blender(packed, alpha)(pixel);
    };
    // Between four texels (upper left, upper right, lower left, lower right), by 256ths: across
    // each pair, then between the two.
    auto between = [](const uint32_t* q, unsigned fx, unsigned fy) {
        return mixLanes(mixLanes(q[0], q[1], fx), mixLanes(q[2], q[3], fx), fy);
    };

    // Which texels each column takes, worked out once for all the rows.
    int count = x1 - x0;
    columns_.resize(size_t(count) * 2);
    weights_.resize(size_t(count));
    int firstColumn = lastX, lastColumn = 0;
    for (int i = 0; i < count; ++i) {
        float tx = texelX(x0 + i), fx = std::floor(tx);
        int a = clampX(int(fx)), b = smooth ? clampX(int(fx) + 1) : a;
        columns_[size_t(i) * 2] = a;
        columns_[size_t(i) * 2 + 1] = b;
        weights_[size_t(i)] = unsigned(std::lround((tx - fx) * 256));
        firstColumn = std::min(firstColumn, a);
        lastColumn = std::max(lastColumn, b);
    }
    auto textureRow = [&](int y) { return rgba + long(y) * texels.width; };
    // Samples the first `columns` pixels of row y.
    auto sampleRow = [&](int y, int columns, auto&& use) {
        float ty = texelY(y), fy = std::floor(ty);
        const uint32_t* upper = textureRow(clampY(int(fy)));
        if (!smooth) {
            for (int i = 0; i < columns; ++i) use(i, upper[columns_[size_t(i) * 2]]);
            return;
        }
        const uint32_t* lower = textureRow(clampY(int(fy) + 1));
        auto wy = unsigned(std::lround((ty - fy) * 256));
        for (int i = 0; i < columns; ++i) {
            int xa = columns_[size_t(i) * 2], xb = columns_[size_t(i) * 2 + 1];
            uint32_t q[4] = {upper[xa], upper[xb], lower[xa], lower[xb]};
            use(i, ((q[0] | q[1] | q[2] | q[3]) >> 24) ? between(q, weights_[size_t(i)], wy) : 0);
        }
    };

    // The middles and sides of a nine-slice stretch texels that do not change along one way or
    // either: a row of one colour, or one row's colours on every row.
    int firstTexelRow = clampY(int(std::floor(texelY(y0))));
    int lastTexelRow = clampY(int(std::floor(texelY(y1 - 1))) + (smooth ? 1 : 0));
    bool sameAlong = true, sameDown = true;
    for (int ty = firstTexelRow; ty <= lastTexelRow && (sameAlong || sameDown); ++ty) {
        const uint32_t* r = textureRow(ty);
        const uint32_t* top = textureRow(firstTexelRow);
        for (int tx = firstColumn; tx <= lastColumn; ++tx) {
            sameAlong = sameAlong && r[tx] == r[firstColumn];
            sameDown = sameDown && r[tx] == top[tx];
        }
    }
    if (sameAlong && blend == CanvasBlend::Over) {
        for (int y = y0; y < y1; ++y) {
            uint32_t first = 0;
            sampleRow(y, 1, [&](int, uint32_t texel) { first = texel; });
            unsigned alpha;
            uint32_t packed = shade(first, alpha);
            span(y, x0, x1, packed, alpha);
        }
        return;
    }
    if (sameDown) {
        rowTexels_.resize(size_t(count));
        sampleRow(y0, count, [&](int i, uint32_t texel) { rowTexels_[size_t(i)] = texel; });
        for (int y = y0; y < y1; ++y) {
            uint32_t* line = row(y) + x0;
            for (int i = 0; i < count; ++i)
                if (rowTexels_[size_t(i)] >> 24) put(line[i], rowTexels_[size_t(i)]);
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        uint32_t* line = row(y) + x0;
        sampleRow(y, count, [&](int i, uint32_t texel) {
            if (texel >> 24) put(line[i], texel);
        });
    }
}

}  // namespace rs
