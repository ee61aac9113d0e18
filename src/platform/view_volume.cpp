// The view's test of the boxes, four at a time everywhere and eight where the processor can: the
// same figures either way, each product and sum taken alone (no fused steps), so the lists match.
#include "platform/view_volume.h"

#include <cstring>

namespace rs {

namespace {

template <int Lanes>
struct Wide;
template <>
struct Wide<4> {
    using Floats = float __attribute__((vector_size(16)));
    using Ints = std::int32_t __attribute__((vector_size(16)));
};
template <>
struct Wide<8> {
    using Floats = float __attribute__((vector_size(32)));
    using Ints = std::int32_t __attribute__((vector_size(32)));
};

// The spheres of the boxes from `at` on, a lane each. Vectors pass only by reference here, so
// that no call between functions of different targets has to pass one.
template <class V>
struct SpheresAt {
    V x, y, z, radius;
    [[gnu::always_inline]] SpheresAt(const EightSpheres* spheres, std::size_t at) {
        const EightSpheres& s = spheres[at / 8];
        std::size_t lane = at % 8;
        std::memcpy(&x, &s.x[lane], sizeof x);
        std::memcpy(&y, &s.y[lane], sizeof y);
        std::memcpy(&z, &s.z[lane], sizeof z);
        std::memcpy(&radius, &s.radius[lane], sizeof radius);
    }
};

// One bit a box, the first lowest: the sign of each lane, which a comparison sets in all.
template <class I>
[[gnu::always_inline]] inline unsigned bitsOf(const I& mask) {
    constexpr int kLanes = sizeof(I) / 4;
    std::int32_t lanes[kLanes];
    std::memcpy(lanes, &mask, sizeof lanes);
    unsigned bits = 0;
    for (int k = 0; k < kLanes; ++k) bits |= unsigned(lanes[k] & 1) << k;
    return bits;
}
#if defined(__SSE__) && defined(__GNUC__)
template <>
[[gnu::always_inline]] inline unsigned bitsOf(const Wide<4>::Ints& mask) {
    return unsigned(__builtin_ia32_movmskps(reinterpret_cast<Wide<4>::Floats>(mask)));
}
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#define RS_EIGHT_LANES 1
template <>
[[gnu::always_inline]] inline unsigned bitsOf(const Wide<8>::Ints& mask) {
    Wide<4>::Ints low, high;
    std::memcpy(&low, &mask, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&mask) + sizeof low, sizeof high);
    return bitsOf(low) | bitsOf(high) << 4;
}
#endif

using Side = ViewVolume::Side;

template <int Lanes>
[[gnu::always_inline]] inline void markOutsideWith(const std::array<Side, 6>& sides,
                                                   const EightSpheres* spheres,
                                                   std::uint64_t* outside, std::size_t count) {
    using V = typename Wide<Lanes>::Floats;
    using I = typename Wide<Lanes>::Ints;
    // Each side's figures, and the room it leaves for each unit of a box's distance and in all,
    // spread over the lanes.
    struct Spread {
        V x, y, z, offset, normalLength, roomPerFar, room;
    };
    std::array<Spread, 6> wide{};
    for (std::size_t i = 0; i < 6; ++i) {
        const Side& s = sides[i];
        wide[i] = {V{} + s.x,
                   V{} + s.y,
                   V{} + s.z,
                   V{} + s.offset,
                   V{} + s.normalLength,
                   V{} + 1e-3f * s.normalLength,
                   V{} + 1e-3f * s.offsetSize};
    }
    for (std::size_t word = 0; word < count / 64; ++word) {
        std::uint64_t bits = 0;
        for (std::size_t at = 0; at < 64; at += Lanes) {
            SpheresAt<V> s(spheres, word * 64 + at);
            // How far the sphere reaches from the origin, along the axes (no nearer than straight).
            // A NaN is beyond no side, so its box stays.
            V far =
                (s.x < 0 ? -s.x : s.x) + (s.y < 0 ? -s.y : s.y) + (s.z < 0 ? -s.z : s.z) + s.radius;
            I beyond{};
#pragma GCC unroll 6
            for (std::size_t i = 0; i < 6; ++i) {
                const Spread& w = wide[i];
                V reached =
                    w.x * s.x + w.y * s.y + w.z * s.z + w.offset + s.radius * w.normalLength;
                beyond |= reached + (w.roomPerFar * far + w.room) < 0;
            }
            bits |= std::uint64_t(bitsOf(beyond)) << at;
        }
        outside[word] = bits;
    }
}

#ifdef RS_EIGHT_LANES
// Without fused multiply-adds, as the four-lane test.
[[gnu::target("avx2")]] void markOutsideEight(const std::array<Side, 6>& sides,
                                              const EightSpheres* spheres, std::uint64_t* outside,
                                              std::size_t count) {
    markOutsideWith<8>(sides, spheres, outside, count);
}
#endif

}  // namespace

void ViewVolume::markOutside(const EightSpheres* spheres, std::uint64_t* outside, std::size_t count,
                             [[maybe_unused]] Lanes lanes) const {
#ifdef RS_EIGHT_LANES
    if (lanes == Lanes::AsTheProcessorCan && __builtin_cpu_supports("avx2")) {
        markOutsideEight(sides_, spheres, outside, count);
        return;
    }
#endif
    markOutsideWith<4>(sides_, spheres, outside, count);
}

}  // namespace rs
