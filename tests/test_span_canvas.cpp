// Painting rows of pixels into a plain buffer: shapes that share edges tile without gaps or
// doubled pixels, corners far off the canvas, colours blended across a triangle, and pictures
// copied, tinted, added and scaled, in both layouts of the channels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/span_canvas.h"

namespace rs {
namespace {

constexpr int kSize = 32;

struct Canvas {
    // The buffer gets its full size before attach() takes its address, and it must not be resized
    // afterwards. A row is kSize * 4 bytes long, four for each 32-bit pixel.
    explicit Canvas(bool redHigh = false) : pixels(size_t(kSize) * kSize) {
        canvas.attach(pixels.data(), kSize, kSize, kSize * 4, redHigh);
        canvas.clear({0, 0, 0, 255});
    }
    // Declared before the canvas that points into it, so it is built first and destroyed last. A
    // copy of this struct would have a canvas that still paints into the first one's buffer.
    std::vector<uint32_t> pixels;
    SpanCanvas canvas;
};

// A square of 24 pixels cut into pieces in different ways; each piece is painted half
// transparent, so a pixel painted twice or missed shows.
struct Tiling {
    // Becomes part of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores.
    const char* name;
    std::vector<std::vector<CanvasPoint>> pieces;
};

std::vector<Tiling> tilings() {
    // The square's corners lie on whole pixels, so its area is exactly 24 by 24. The inner point m
    // lies off the grid, so the edges that meet there cut through pixels at uneven places.
    const CanvasPoint a{4, 4}, b{28, 4}, c{28, 28}, d{4, 28}, m{15.3f, 17.7f};
    // Neighbouring pieces name a shared edge by the same two points. In OffGridCut both quads use
    // (4, 19.91) and (28, 13.37), one in each direction, so the edge must give the same pixels
    // whichever way it is walked. ReversedWinding lists its corners the other way round, and it
    // must still be filled.
    return {
        {"Whole", {{a, b, c, d}}},
        {"Diagonal", {{a, b, c}, {a, c, d}}},
        {"FanAroundAnInnerPoint", {{a, b, m}, {b, c, m}, {c, d, m}, {d, a, m}}},
        {"OffGridCut", {{a, b, {28, 13.37f}, {4, 19.91f}}, {{4, 19.91f}, {28, 13.37f}, c, d}}},
        {"ReversedWinding", {{c, b, a}, {d, c, a}}},
    };
}

class SharedEdges : public ::testing::TestWithParam<Tiling> {};

TEST_P(SharedEdges, CoverEachPixelOnce) {
    Canvas c;
    for (const auto& piece : GetParam().pieces)
        c.canvas.polygon(piece.data(), int(piece.size()), {255, 255, 255, 128});
    int inside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgba8 p = c.canvas.at(x, y);
            // Any value other than 0 or 128 means that pieces overlapped or a pixel was only
            // partly covered.
            ASSERT_TRUE(p.r == 0 || p.r == 128) << "at " << x << "," << y << ": " << int(p.r);
            inside += p.r == 128;
        }
    // A gap along a shared edge leaves pixels at 0, which the check above accepts, so the count of
    // 576 is what catches it.
    EXPECT_EQ(inside, 24 * 24);
}

INSTANTIATE_TEST_SUITE_P(Squares, SharedEdges, ::testing::ValuesIn(tilings()),
                         [](const ::testing::TestParamInfo<Tiling>& p) {
                             return std::string(p.param.name);
                         });

// The ground seen from near it reaches hundreds of thousands of pixels past the screen.
TEST(SpanCanvas, APolygonReachingFarOffTheCanvasStillCoversIt) {
    Canvas c;
    // The top edge lies at y = 3 and runs from x = -333 to 873, and the sides spread by almost 10
    // pixels a row. At y = 4 they are near -343 and 883, so the whole width of the canvas is
    // inside.
    const CanvasPoint far[] = {{-221432, 22635}, {-333, 3}, {873, 3}, {221976, 22636}};
    c.canvas.polygon(far, 4, {0, 200, 0, 255});
    // Starts one row below the top edge, leaving the row that touches it unchecked. The fill is
    // opaque, so the colour must match exactly.
    for (int y = 4; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) ASSERT_EQ(c.canvas.at(x, y).g, 200) << x << "," << y;
    EXPECT_EQ(c.canvas.at(0, 0).g, 0) << "above the top edge";
}

TEST(SpanCanvas, AShadedTriangleBlendsItsCornersColours) {
    Canvas c;
    // The long side runs along x + y = 64 and just touches the canvas's far corner at (32, 32), so
    // every pixel of the canvas is inside the triangle.
    const CanvasPoint corners[] = {{0, 0}, {64, 0}, {0, 64}};
    const Rgba8 colors[] = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}};
    c.canvas.shadedTriangle(corners, colors);
    // Red grows with x and blue with y, by 255 / 64 a pixel. The wanted values are taken at the
    // pixel's far side: for x = 16, 255 * 17 / 64 is 68. The tolerance of 2 also admits the value
    // at the pixel's centre, which rounds to 66.
    struct Probe {
        int x, y, r, b;
    } probes[] = {{0, 0, 4, 4}, {16, 0, 68, 4}, {0, 16, 4, 68}, {10, 10, 44, 44}, {30, 1, 124, 8}};
    for (const Probe& p : probes) {
        Rgba8 got = c.canvas.at(p.x, p.y);
        EXPECT_NEAR(got.r, p.r, 2) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, p.b, 2) << p.x << "," << p.y;
        EXPECT_EQ(got.g, 0);
    }
}

// A lantern-lit face seen edge on is a sliver a ten-thousandth of a pixel wide whose colour
// changes by millions a pixel across it: what it paints stays within its corners' colours.
TEST(SpanCanvas, AShadedSliverPaintsOnlyColoursBetweenItsCorners) {
    Canvas c;
    // The sliver lies across x = 11, the border between two columns of pixels, and is widest,
    // 0.0001, at half height. Red and blue climb from 0 to 255 over that width, about 2.5 million
    // a pixel, so a colour worked out even slightly outside the triangle would be far out of
    // range.
    const CanvasPoint sliver[] = {{10.99995f, 0}, {10.99995f, kSize}, {11.00005f, kSize / 2}};
    const Rgba8 colors[] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {255, 0, 255, 255}};
    c.canvas.shadedTriangle(sliver, colors);
    int painted = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Rgba8 got = c.canvas.at(x, y);
            ASSERT_EQ(got.g, 0) << x << "," << y;
            // Red and blue are equal at every corner, so any blend of the corners keeps them
            // equal. A channel that overflowed or was clamped on its own would break this.
            ASSERT_EQ(got.r, got.b) << x << "," << y;
            painted += got.r > 0;
        }
    // A canvas left black would pass the checks in the loop, so some colour must have been
    // painted.
    EXPECT_GT(painted, 0) << "the sliver covers pixels whose corner it straddles";
}

// A 2x2 picture: red, green / blue, white half transparent.
const uint8_t kTexels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};

struct PictureCase {
    const char* name;
    bool redHigh, smooth;
    // Position, then size: a picture placed at {3, 5, 2, 2} has its top right texel, the green
    // one, at pixel (4, 5).
    CanvasRect where;
    // Multiplies the texel channel by channel, so red 255 under a tint of 128 becomes 128. The
    // tint's alpha fades the picture: at 128 over grey 100, red gives 128 + 50 = 178 and green
    // keeps only the 50.
    Rgba8 tint;
    // Over mixes with what is beneath, while Add puts the texel, scaled by its alpha, on top of
    // it: white at alpha 128 over 100 gives 228. Sums stop at 255, as in 200 + 255.
    CanvasBlend blend;
    Rgba8 background;
    int x, y;  // the pixel looked at
    Rgba8 wanted;
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, AreSampledTintedAndBlended) {
    const PictureCase& p = GetParam();
    // The layout changes only how a pixel is stored. at() gives the channels by name, so the
    // wanted colours are written the same way for both layouts.
    Canvas c(p.redHigh);
    c.canvas.clear(p.background);
    c.canvas.picture({2, 2, kTexels, p.smooth}, {0, 0, 2, 2}, p.where, p.tint, p.blend);
    Rgba8 got = c.canvas.at(p.x, p.y);
    // One step of tolerance leaves room for rounding in eight-bit blending.
    EXPECT_NEAR(got.r, p.wanted.r, 1);
    EXPECT_NEAR(got.g, p.wanted.g, 1);
    EXPECT_NEAR(got.b, p.wanted.b, 1);
}

constexpr Rgba8 kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255}, kGrey{100, 100, 100, 255};

// At 20 pixels for 2 texels, each texel covers 10 pixels, so nearest sampling at (5, 15) finds the
// lower left one, blue. Smooth sampling measures between texel centres: pixel 9 has its centre at
// 0.95 texels, 0.45 past the centre of the red one, so it takes 0.55 of red, 140, and 0.45 of
// green, 115. Row 0 lies above the first texel centres and must not mix in the lower row. At one
// to one the centres coincide, so smoothing has to leave the texel unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, Pictures,
    ::testing::Values(PictureCase{"CopiedTexelForPixel",
                                  false,
                                  false,
                                  {3, 5, 2, 2},
                                  kWhite,
                                  CanvasBlend::Over,
                                  kBlack,
                                  4,
                                  5,
                                  {0, 255, 0, 255}},
                      PictureCase{"RedHighLayout",
                                  true,
                                  false,
                                  {3, 5, 2, 2},
                                  kWhite,
                                  CanvasBlend::Over,
                                  kBlack,
                                  3,
                                  5,
                                  {255, 0, 0, 255}},
                      PictureCase{"ScaledNearest",
                                  false,
                                  false,
                                  {0, 0, 20, 20},
                                  kWhite,
                                  CanvasBlend::Over,
                                  kBlack,
                                  5,
                                  15,
                                  {0, 0, 255, 255}},
                      PictureCase{"HalfTransparentTexel",
                                  false,
                                  false,
                                  {0, 0, 2, 2},
                                  kWhite,
                                  CanvasBlend::Over,
                                  kBlack,
                                  1,
                                  1,
                                  {128, 128, 128, 255}},
                      PictureCase{"Tinted",
                                  false,
                                  false,
                                  {0, 0, 2, 2},
                                  {128, 255, 255, 255},
                                  CanvasBlend::Over,
                                  kBlack,
                                  0,
                                  0,
                                  {128, 0, 0, 255}},
                      PictureCase{"TintsAlphaFades",
                                  false,
                                  false,
                                  {0, 0, 2, 2},
                                  {255, 255, 255, 128},
                                  CanvasBlend::Over,
                                  kGrey,
                                  0,
                                  0,
                                  {178, 50, 50, 255}},
                      PictureCase{"AddedByItsAlpha",
                                  false,
                                  false,
                                  {0, 0, 2, 2},
                                  kWhite,
                                  CanvasBlend::Add,
                                  kGrey,
                                  1,
                                  1,
                                  {228, 228, 228, 255}},
                      PictureCase{"AddedClampsAtWhite",
                                  false,
                                  false,
                                  {0, 0, 2, 2},
                                  kWhite,
                                  CanvasBlend::Add,
                                  {200, 200, 200, 255},
                                  0,
                                  0,
                                  {255, 200, 200, 255}},
                      // Halfway between the top two texels, scaled up smoothly.
                      PictureCase{"SmoothBetweenTexels",
                                  false,
                                  true,
                                  {0, 0, 20, 20},
                                  kWhite,
                                  CanvasBlend::Over,
                                  kBlack,
                                  9,
                                  0,
                                  {140, 115, 0, 255}},
                      PictureCase{"SmoothAtOneToOneIsExact",
                                  false,
                                  true,
                                  {0, 0, 2, 2},
                                  kWhite,
                                  CanvasBlend::Over,
                                  kBlack,
                                  1,
                                  0,
                                  {0, 255, 0, 255}}),
    [](const ::testing::TestParamInfo<PictureCase>& p) { return std::string(p.param.name); });

TEST(SpanCanvas, HalfTransparentFillsBlendWithWhatIsBeneath) {
    // Red and blue come out different, 100 and 128, so a layout that swapped them would fail.
    for (bool redHigh : {false, true}) {
        Canvas c(redHigh);
        c.canvas.clear({200, 100, 0, 255});
        c.canvas.rect({0, 0, 8, 8}, {0, 0, 255, 128});
        // The fill's alpha of 128 leaves 127 / 255 of the background: red 200 becomes 100, green
        // 100 becomes 50, and blue rises from 0 to 128.
        Rgba8 got = c.canvas.at(3, 3);
        EXPECT_NEAR(got.r, 100, 1);
        EXPECT_NEAR(got.g, 50, 1);
        EXPECT_NEAR(got.b, 128, 1);
        // The rectangle covers pixels 0 to 7 each way, so (8, 8) is the first one past its corner
        // and keeps the background.
        EXPECT_EQ(c.canvas.at(8, 8).r, 200) << "outside the rectangle";
    }
}

}  // namespace
}  // namespace rs
