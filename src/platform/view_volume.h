// The clip volume of a camera's view, for the display list to leave out what cannot show.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/math.h"

namespace rs {

// Four figures worked on at once where the processor can.
using Float4 = float __attribute__((vector_size(16)));

// The clip volume of a view: a box wholly beyond one of its sides cannot show. The six sides are
// kept a figure at a time, in two groups of four padded with sides that never cut, so that a box
// is tried against all of them at once.
class ViewVolume {
public:
    explicit ViewVolume(const Mat4& viewProjection) {
        auto row = [&](int r) {
            return std::array<float, 4>{
                viewProjection.m[0][size_t(r)], viewProjection.m[1][size_t(r)],
                viewProjection.m[2][size_t(r)], viewProjection.m[3][size_t(r)]};
        };
        auto w = row(3);
        for (int i = 0; i < kLanes; ++i) group(i)[3][i % 4] = 1;  // a side that holds everything
        for (int axis = 0; axis < 3; ++axis) {
            auto a = row(axis);
            for (int side = 0; side < 2; ++side) {
                int i = axis * 2 + side;
                std::array<float, 4> p{};
                for (std::size_t k = 0; k < 4; ++k) p[k] = side == 0 ? w[k] + a[k] : w[k] - a[k];
                Float4* g = group(i);
                for (std::size_t k = 0; k < 4; ++k) g[k][i % 4] = p[k];
                g[4][i % 4] = length(Vec3{p[0], p[1], p[2]});
                g[5][i % 4] = std::abs(p[3]);
            }
        }
    }

    // True only when every corner of a box is clearly outside one side, with room to spare for
    // rounding: the window would skip such a box anyway. The box lies within `radius` of its
    // `centre`.
    bool surelyOutside(Vec3 centre, float radius) const {
        auto reach = [&](const Float4* g) {
            return g[0] * centre.x + g[1] * centre.y + g[2] * centre.z + g[3] + radius * g[4];
        };
        Float4 first = reach(first_), second = reach(second_);
        auto any = [](auto m) {
            std::uint64_t halves[2];
            std::memcpy(halves, &m, sizeof halves);
            return (halves[0] | halves[1]) != 0;
        };
        // The room to spare is never negative: a box that reaches inside every side without it
        // is in view, and most are.
        if (!any((first < 0) | (second < 0))) return false;
        float far = length(centre) + radius;
        auto beyond = [&](const Float4* g, Float4 reached) {
            return reached + 1e-3f * (g[4] * far + g[5]) < 0;
        };
        return any(beyond(first_, first) | beyond(second_, second));
    }

    // For each of `count` boxes (a multiple of four), each given as its centre and the radius
    // of a sphere that holds it: whether it reaches outside a side. Those, and only those,
    // surelyOutside needs to look at again. Four boxes at a time, each figure as surelyOutside
    // computes it.
    void markMaybeOutside(const std::array<float, 4>* spheres, std::int32_t* maybeOutside,
                          std::size_t count) const {
        using Int4 = std::int32_t __attribute__((vector_size(16)));
        std::array<std::array<float, 5>, 6> sides{};
        for (std::size_t i = 0; i < 6; ++i) {
            const Float4* group = i < 4 ? first_ : second_;
            for (std::size_t k = 0; k < 5; ++k) sides[i][k] = group[k][i % 4];
        }
        for (std::size_t at = 0; at < count; at += 4) {
            const auto &a = spheres[at], &b = spheres[at + 1], &c = spheres[at + 2],
                       &d = spheres[at + 3];
            Float4 cx{a[0], b[0], c[0], d[0]}, cy{a[1], b[1], c[1], d[1]},
                cz{a[2], b[2], c[2], d[2]}, r{a[3], b[3], c[3], d[3]};
            Int4 outside{};
            for (const auto& g : sides)
                outside |= g[0] * cx + g[1] * cy + g[2] * cz + g[3] + r * g[4] < 0;
            std::memcpy(maybeOutside + at, &outside, sizeof outside);
        }
    }

private:
    static constexpr int kLanes = 8;
    Float4* group(int side) { return side < 4 ? first_ : second_; }
    // Per side: the normal's x, y, z, the offset, the normal's length and the offset's size.
    Float4 first_[6]{}, second_[6]{};
};

}  // namespace rs
