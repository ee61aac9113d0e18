// The clip volume of a camera's view, for the display list to leave out what cannot show.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/math.h"

namespace rs {

// Four figures worked on at once where the processor can.
using Float4 = float __attribute__((vector_size(16)));

// The spheres around four boxes, a figure at a time: their centres and radii.
struct FourSpheres {
    Float4 x, y, z, radius;
    void put(std::size_t lane, Float4 centre, float r) {
        x[lane] = centre[0];
        y[lane] = centre[1];
        z[lane] = centre[2];
        radius[lane] = r;
    }
};

// The clip volume of a view: a box wholly beyond one of its six sides cannot show.
class ViewVolume {
public:
    explicit ViewVolume(const Mat4& viewProjection) {
        auto row = [&](int r) {
            return std::array<float, 4>{
                viewProjection.m[0][size_t(r)], viewProjection.m[1][size_t(r)],
                viewProjection.m[2][size_t(r)], viewProjection.m[3][size_t(r)]};
        };
        auto w = row(3);
        for (int axis = 0; axis < 3; ++axis) {
            auto a = row(axis);
            for (int way = 0; way < 2; ++way) {
                std::array<float, 4> p{};
                for (std::size_t k = 0; k < 4; ++k) p[k] = way == 0 ? w[k] + a[k] : w[k] - a[k];
                sides_[std::size_t(axis * 2 + way)] = {
                    p[0], p[1], p[2], p[3], length(Vec3{p[0], p[1], p[2]}), std::abs(p[3])};
            }
        }
    }

    // For each of `count` boxes (a multiple of 64), given by the sphere that holds it: a bit in
    // `outside`, 64 to a word, set where the sphere is wholly beyond a side with room to spare for
    // rounding, so that the window would skip the box anyway. The room grows with the distance
    // from the world's origin, taken for all of them at once as the farthest any sphere reaches
    // along the axes (farther than straight: more room only keeps more boxes). Four boxes at a
    // time.
    void markOutside(const FourSpheres* spheres, std::uint64_t* outside, std::size_t count) const {
        float farthest = farthestReach(spheres, count / 4);
        // Each side's figures, and the room it leaves, four times over.
        struct Wide {
            Float4 x, y, z, offset, normalLength, beyond;
        };
        std::array<Wide, 6> wide{};
        for (std::size_t i = 0; i < 6; ++i) {
            const Side& s = sides_[i];
            float room = 1e-3f * (s.normalLength * farthest + s.offsetSize);
            wide[i] = {Float4{} + s.x,
                       Float4{} + s.y,
                       Float4{} + s.z,
                       Float4{} + s.offset,
                       Float4{} + s.normalLength,
                       Float4{} - room};
        }
        for (std::size_t word = 0; word < count / 64; ++word) {
            std::uint64_t bits = 0;
            for (std::size_t at = 0; at < 64; at += 4) {
                const FourSpheres& s = spheres[(word * 64 + at) / 4];
                Int4 beyond{};
#pragma GCC unroll 6
                for (std::size_t i = 0; i < 6; ++i) {
                    const Wide& w = wide[i];
                    Float4 reached =
                        w.x * s.x + w.y * s.y + w.z * s.z + w.offset + s.radius * w.normalLength;
                    beyond |= reached < w.beyond;
                }
                bits |= std::uint64_t(signs(beyond)) << at;
            }
            outside[word] = bits;
        }
    }

private:
    // A sphere with a NaN is left out: nothing is beyond a side by a NaN, so its box stays.
    static float farthestReach(const FourSpheres* spheres, std::size_t fours) {
        Float4 far{};
        for (std::size_t i = 0; i < fours; ++i) {
            const FourSpheres& s = spheres[i];
            Float4 reach = abs(s.x) + abs(s.y) + abs(s.z) + s.radius;
            far = reach > far ? reach : far;
        }
        return std::max(std::max(far[0], far[1]), std::max(far[2], far[3]));
    }
    static Float4 abs(Float4 v) {
        return v < 0 ? -v : v;
    }
    using Int4 = std::int32_t __attribute__((vector_size(16)));
    // The sign bits of four figures, the first lowest.
    static unsigned signs(Int4 v) {
#if defined(__SSE__)
        return unsigned(__builtin_ia32_movmskps(reinterpret_cast<Float4>(v)));
#else
        return unsigned(v[0] & 1) | unsigned(v[1] & 1) << 1 | unsigned(v[2] & 1) << 2 |
               unsigned(v[3] & 1) << 3;
#endif
    }
    // A side as a plane in the world: its normal, its offset, the normal's length and the
    // offset's size; a point is inside where normal . point + offset is not negative.
    struct Side {
        float x, y, z, offset, normalLength, offsetSize;
    };
    std::array<Side, 6> sides_{};
};

}  // namespace rs
