// A small triangle rasteriser for boxes: edge functions over each triangle's bounds, one depth
// test per sample, then the samples of a pixel averaged.
#include "platform/box_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace rs {

namespace {

// Boxes become pixels in three stages. drawBox projects the eight corners of a unit cube into the
// supersampled image and shades each face; fillTriangle then writes the colour and depth of the
// covered samples into the shared Target. Once all boxes are drawn, rasterizeBoxes folds each
// block of samples into one RGBA pixel. The depth buffer settles which surface shows, so boxes
// need no sorting.
struct Sample {
    float x, y, z;  // pixels of the supersampled image, depth
};

struct Target {
    int width, height;
    std::vector<float> depth;
    std::vector<Color> color;
};

// Twice the signed area of triangle a, b, p; the sign tells which side of the line ab the point is
// on. For a = (0,0), b = (4,0), p = (0,2) it is 8.
float edge(const Sample& a, const Sample& b, float px, float py) {
    return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

void fillTriangle(Target& t, Sample a, Sample b, Sample c, Color color) {
    float area = edge(a, b, c.x, c.y);
    // A face seen edge-on has no area and would divide by zero below.
    if (std::abs(area) < 1e-12f) return;
    // Clipping the bounds to the image keeps every index below inside the buffers.
    int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
    int x1 = std::min(t.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
    int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
    int y1 = std::min(t.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
    float inv = 1 / area;
    for (int y = y0; y <= y1; ++y) {
        // Samples are taken at their centres, hence the half.
        float py = static_cast<float>(y) + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            float px = static_cast<float>(x) + 0.5f;
            // The three weights sum to 1. Dividing by the signed area makes them positive inside
            // for either winding, so faces turned away are filled too and depth hides them.
            float wa = edge(b, c, px, py) * inv;
            float wb = edge(c, a, px, py) * inv;
            float wc = edge(a, b, px, py) * inv;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            // Depth is already divided by w, so it varies linearly across the screen and plain
            // weights are exact.
            float z = wa * a.z + wb * b.z + wc * c.z;
            std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                            static_cast<std::size_t>(x);
            // At equal depth the earlier triangle stays. A translucent sample replaces colour and
            // depth just as an opaque one does; nothing is blended here.
            if (z >= t.depth[i]) continue;
            t.depth[i] = z;
            t.color[i] = color;
        }
    }
}

Vec3 column(const Mat4& m, int c) {
    const auto& col = m.m[static_cast<std::size_t>(c)];
    return {col[0], col[1], col[2]};
}

// Corner indices of each face, bit 0 = +x, bit 1 = +y, bit 2 = +z.
constexpr std::array<std::array<int, 4>, 6> kFaces{{
    {1, 3, 7, 5},  // +x
    {0, 4, 6, 2},  // -x
    {2, 6, 7, 3},  // +y
    {0, 1, 5, 4},  // -y
    {4, 5, 7, 6},  // +z
    {0, 2, 3, 1},  // -z
}};

void drawBox(Target& t, const DrawBox& box, const RasterOptions& o, Vec3 toLight) {
    if (box.color.a <= 0) return;
    // The model matrix places a cube of side 1 centred on the origin, so its scale is the box's
    // size.
    Mat4 mvp = o.viewProjection * box.model;
    std::array<Sample, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Corner 5 is binary 101, which gives (+0.5, -0.5, +0.5).
        Vec3 p{i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f};
        auto c = mvp.transform4(p);
        if (c[3] <= 1e-6f) return;  // reaches behind the eye: pictures frame their boxes whole
        float w = 1 / c[3];
        // Clip -1..1 maps to 0..width; y is flipped because rows run downwards.
        corners[static_cast<std::size_t>(i)] = {
            (c[0] * w + 1) * 0.5f * static_cast<float>(t.width),
            (1 - c[1] * w) * 0.5f * static_cast<float>(t.height), c[2] * w};
    }
    Vec3 cx = column(box.model, 0), cy = column(box.model, 1), cz = column(box.model, 2);
    // Cross products of the box's edges stay perpendicular to its faces even when the model scales
    // unevenly or shears.
    Vec3 nx = cross(cy, cz), ny = cross(cz, cx), nz = cross(cx, cy);
    // A mirroring model turns all the cross products inward; this sign points them outward again.
    float mirrored = dot(cx, nx) < 0 ? -1.f : 1.f;
    const Vec3 normals[6] = {nx, -nx, ny, -ny, nz, -nz};
    for (std::size_t f = 0; f < kFaces.size(); ++f) {
        Vec3 n = normalized(normals[f] * mirrored);
        // Faces turned away from the light get 0.5, and a face square to it gets 1.
        float light = 0.5f + 0.5f * std::max(0.f, dot(n, toLight));
        Color lit{box.color.r * light, box.color.g * light, box.color.b * light, box.color.a};
        const auto& q = kFaces[f];
        auto at = [&](int k) {
            return corners[static_cast<std::size_t>(q[static_cast<std::size_t>(k)])];
        };
        fillTriangle(t, at(0), at(1), at(2), lit);
        fillTriangle(t, at(0), at(2), at(3), lit);
    }
}

uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

std::vector<uint8_t> rasterizeBoxes(const std::vector<DrawBox>& boxes,
                                    const RasterOptions& options) {
    if (options.width <= 0 || options.height <= 0) return {};
    // At least one sample per pixel, and at most 64, which bounds the memory and time.
    int ss = std::clamp(options.supersample, 1, 8);
    Target t{options.width * ss, options.height * ss, {}, {}};
    std::size_t samples = static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height);
    // Infinity lets the first surface with a finite depth win; samples left untouched stay
    // transparent.
    t.depth.assign(samples, std::numeric_limits<float>::infinity());
    t.color.assign(samples, Color{0, 0, 0, 0});
    Vec3 toLight = -normalized(options.lightDirection);
    for (const DrawBox& box : boxes) drawBox(t, box, options, toLight);

    // Each pixel: the average of its samples, weighted by their cover, so edges blend smoothly.
    std::vector<uint8_t> out(static_cast<std::size_t>(options.width) *
                             static_cast<std::size_t>(options.height) * 4);
    float share = 1.0f / static_cast<float>(ss * ss);
    for (int y = 0; y < options.height; ++y)
        for (int x = 0; x < options.width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < ss; ++sy)
                for (int sx = 0; sx < ss; ++sx) {
                    const Color& c = t.color[static_cast<std::size_t>(y * ss + sy) *
                                                 static_cast<std::size_t>(t.width) +
                                             static_cast<std::size_t>(x * ss + sx)];
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(options.width) +
                             static_cast<std::size_t>(x)) *
                            4;
            float cover = a * share;
            // Colour is divided by the summed alpha, not the sample count, so edges do not darken
            // towards the empty background. With 3 of 9 samples opaque red, red is 3/3 = 255 and
            // alpha is 3/9 = 85.
            float unweight = a > 0 ? 1 / a : 0;
            out[i] = toByte(r * unweight);
            out[i + 1] = toByte(g * unweight);
            out[i + 2] = toByte(b * unweight);
            out[i + 3] = toByte(cover);
        }
    return out;
}

}  // namespace rs
