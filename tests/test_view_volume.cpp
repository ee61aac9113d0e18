// The view's test of the boxes: a box is left out only when the sphere around it is wholly beyond
// a side of the view, and the test four at a time finds what the widest one the processor has
// finds, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/view_volume.h"

namespace rs {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

struct Sphere {
    Vec3 centre;
    float radius;
};

// The camera at the origin looking along +z, 60 degrees high, as tall as a phone.
ViewVolume phoneView() {
    return ViewVolume(Mat4::perspective(60, 0.5625f, 0.3f, 300) *
                      Mat4::view({0, 0, 0}, Quat::euler(0, 0, 0)));
}

std::vector<std::uint64_t> outsideBits(const std::vector<Sphere>& spheres,
                                       ViewVolume::Lanes lanes) {
    std::size_t words = (spheres.size() + 63) / 64;
    std::vector<EightSpheres> packed(words * 8);
    for (std::size_t i = 0; i < spheres.size(); ++i) {
        const Sphere& s = spheres[i];
        packed[i / 8].put(i % 8, Float4{s.centre.x, s.centre.y, s.centre.z, 1}, s.radius);
    }
    std::vector<std::uint64_t> bits(words);
    phoneView().markOutside(packed.data(), bits.data(), words * 64, lanes);
    return bits;
}

bool outside(const std::vector<std::uint64_t>& bits, std::size_t i) {
    return bits[i / 64] >> (i % 64) & 1;
}

// The room to spare grows with the sphere's distance: at 20 ahead, 0.07 of the view's figures,
// about 0.03 across.
TEST(ViewVolumeTest, OnlySpheresWhollyBeyondASideAreOutside) {
    struct Case {
        const char* what;
        Sphere sphere;
        bool outside;
    } cases[] = {
        {"straight ahead", {{0, 0, 20}, 1}, false},
        {"behind the camera", {{0, 0, -20}, 1}, true},
        {"past the far side", {{0, 0, 400}, 1}, true},
        {"far off to the left", {{-60, 0, 20}, 1}, true},
        {"above, reaching in over the edge", {{0, 12, 20}, 2}, false},
        {"beyond the top by less than the room to spare", {{0, 12.72f, 20}, 1}, false},
        {"beyond the top by more than the room", {{0, 12.9f, 20}, 1}, true},
        {"a NaN", {{std::nanf(""), 0, 20}, 1}, false},
    };
    std::vector<Sphere> spheres;
    for (const Case& c : cases) spheres.push_back(c.sphere);
    std::vector<std::uint64_t> bits = outsideBits(spheres, ViewVolume::Lanes::AsTheProcessorCan);
    for (std::size_t i = 0; i < spheres.size(); ++i)
        EXPECT_EQ(outside(bits, i), cases[i].outside) << cases[i].what;
}

// An infinite sphere leaves no side any room to be sure of: its box stays, and the others are
// tried as they would be without it.
TEST(ViewVolumeTest, AnInfiniteSphereStaysAndLeavesTheOthersAsTheyWere) {
    std::vector<Sphere> spheres = {{{0, 0, -20}, 1}, {{kInfinity, 0, 20}, 1}, {{0, 0, 20}, 1}};
    std::vector<std::uint64_t> bits = outsideBits(spheres, ViewVolume::Lanes::AsTheProcessorCan);
    EXPECT_TRUE(outside(bits, 0));
    EXPECT_FALSE(outside(bits, 1));
    EXPECT_FALSE(outside(bits, 2));
}

TEST(ViewVolumeTest, FourAtATimeFindsWhatTheWidestTestFinds) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-80, 80), along(-40, 420), size(0, 6);
    std::vector<Sphere> spheres(1000);
    for (Sphere& s : spheres) s = {{across(random), across(random), along(random)}, size(random)};
    spheres[3].centre.y = std::nanf("");
    spheres[500].radius = 0;
    EXPECT_EQ(outsideBits(spheres, ViewVolume::Lanes::Four),
              outsideBits(spheres, ViewVolume::Lanes::AsTheProcessorCan));
    std::vector<std::uint64_t> some = outsideBits(spheres, ViewVolume::Lanes::Four);
    std::size_t left = 0;
    for (std::size_t i = 0; i < spheres.size(); ++i) left += outside(some, i);
    EXPECT_GT(left, 100u);  // the random field reaches well outside the view
    EXPECT_LT(left, 900u);
}

}  // namespace
}  // namespace rs
