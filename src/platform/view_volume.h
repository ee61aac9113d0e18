// The clip volume of a camera's view, for the display list to leave out what cannot show.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "platform/math.h"

namespace rs {

// Four figures worked on at once where the processor can.
using Float4 = float __attribute__((vector_size(16)));

// The spheres around eight boxes, a figure at a time: their centres and radii.
struct EightSpheres {
    alignas(32) std::array<float, 8> x{}, y{}, z{}, radius{};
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
    // rounding, so that the window would skip the box anyway. The room grows with the sphere's
    // distance from the world's origin, taken along the axes (farther than straight: more room only
    // keeps more boxes). Four or eight boxes at a time, as the processor can, with the same
    // result.
    enum class Lanes { AsTheProcessorCan, Four };
    void markOutside(const EightSpheres* spheres, std::uint64_t* outside, std::size_t count,
                     Lanes lanes = Lanes::AsTheProcessorCan) const;

    // A side as a plane in the world: its normal, its offset, the normal's length and the
    // offset's size; a point is inside where normal . point + offset is not negative.
    struct Side {
        float x, y, z, offset, normalLength, offsetSize;
    };

private:
    std::array<Side, 6> sides_{};
};

}  // namespace rs
