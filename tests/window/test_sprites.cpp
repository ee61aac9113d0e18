// The interface's procedural sprites: their shapes as coverage, and the level a quad samples.
#include "platform/sdl/sprites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "software_target.h"

namespace rs {
namespace {

// The pixel and copy tests loop over this list, so a new shape is covered only once it is added
// here. SpriteSetCopies also looks each entry up by the string nameOf returns, which therefore has
// to match the name SpriteSet uses.
constexpr SpriteShape kAllShapes[] = {
    SpriteShape::Round,     SpriteShape::Panel, SpriteShape::Circle, SpriteShape::Check,
    SpriteShape::ArrowLeft, SpriteShape::Coin,  SpriteShape::Lock,   SpriteShape::Video,
    SpriteShape::Question,  SpriteShape::Ring};

// The switch has no default, so a compiler that warns about unhandled enumerators can point at a
// shape left without a name.
const char* nameOf(SpriteShape shape) {
    switch (shape) {
        case SpriteShape::Round:
            return "round";
        case SpriteShape::Panel:
            return "panel";
        case SpriteShape::Circle:
            return "circle";
        case SpriteShape::Check:
            return "check";
        case SpriteShape::ArrowLeft:
            return "arrow-left";
        case SpriteShape::Coin:
            return "coin";
        case SpriteShape::Lock:
            return "lock";
        case SpriteShape::Video:
            return "video";
        case SpriteShape::Question:
            return "question";
        case SpriteShape::Ring:
            return "ring";
    }
    return "?";
}

// Reads a sprite's texels by their place in the unit square.
class Texels {
public:
    // The sprite is drawn once here and only read afterwards. size_ is kept because the byte
    // vector alone does not tell where a row ends.
    Texels(SpriteShape shape, int size) : size_(size), rgba_(spritePixels(shape, size)) {}
    int alpha(float u, float v) const { return at(u, v)[3]; }
    // Reads red alone. That stands for the whole colour because the first test demands equal red,
    // green and blue in every texel.
    int grey(float u, float v) const { return at(u, v)[0]; }
    // Rows run one after another with four bytes a texel and alpha last: at size 16, texel (2, 1)
    // has its alpha at (16 + 2) * 4 + 3 = 75.
    int alphaAt(int x, int y) const {
        return rgba_[(size_t(y) * size_t(size_) + size_t(x)) * 4 + 3];
    }
    // Covered area as a share of the square.
    double coverage() const {
        double sum = 0;
        // Starting at byte 3 and stepping by 4 visits the alpha bytes only. A half covered edge
        // texel adds about a half, so the sum approximates the true area instead of counting whole
        // texels.
        for (size_t i = 3; i < rgba_.size(); i += 4) sum += rgba_[i] / 255.0;
        return sum / (double(size_) * size_);
    }
    const std::vector<uint8_t>& rgba() const { return rgba_; }

private:
    // The product is cut down to a whole texel, so 0.5 at size 128 reads texel 64. Both u and v
    // must be at least 0 and below 1: a u of 1 would land in the next row, and a v of 1 past the
    // end of the pixels.
    const uint8_t* at(float u, float v) const {
        int x = int(u * float(size_)), y = int(v * float(size_));
        return &rgba_[(size_t(y) * size_t(size_) + size_t(x)) * 4];
    }
    int size_;
    std::vector<uint8_t> rgba_;
};

// Tinting multiplies, so a sprite must be white wherever it is not meant to be shaded, and its
// edges soft rather than stepped.
TEST(SpritePixels, EveryShapeIsWhiteCoverageWithSoftEdgesAndClearCorners) {
    for (SpriteShape shape : kAllShapes)
        for (int size : {16, 64, 256}) {
            SCOPED_TRACE(::testing::Message() << nameOf(shape) << ", size " << size);
            Texels t(shape, size);
            // Fatal on purpose: the loops below index by this size and would read outside a
            // shorter buffer.
            ASSERT_EQ(t.rgba().size(), size_t(size) * size_t(size) * 4);
            int soft = 0;
            for (size_t i = 0; i < t.rgba().size(); i += 4) {
                const uint8_t* px = &t.rgba()[i];
                EXPECT_TRUE(px[0] == px[1] && px[1] == px[2]) << "not grey at texel " << i / 4;
                // Panel is left out because its rim is shaded; it still has to be grey, as checked
                // above.
                if (shape != SpriteShape::Panel) {
                    EXPECT_EQ(px[0], 255) << "texel " << i / 4;
                }
                // The comparison adds 1 for a partly covered texel and 0 for a clear or solid one.
                soft += px[3] > 0 && px[3] < 255;
            }
            // The bound grows with the side, since a longer outline crosses more texels: more than
            // 8 soft ones at size 16, more than 128 at size 256.
            EXPECT_GT(soft, size / 2);
            for (int x : {0, size - 1})
                for (int y : {0, size - 1}) EXPECT_EQ(t.alphaAt(x, y), 0) << x << "," << y;
        }
}

TEST(SpritePixels, FilledShapesCoverTheirArea) {
    // The corner radius as a share of the side. Each corner square of area r * r keeps only a
    // quarter disc, so the four together lose (4 - pi) * r * r, the term used for Round and Panel
    // below.
    const double corner = kCornerShare;
    struct Case {
        SpriteShape shape;
        // Share of the unit square that should be covered. The circle has radius 0.5, which gives
        // pi / 4, about 0.785.
        double area;
    } cases[] = {
        {SpriteShape::Circle, std::numbers::pi / 4},
        // The disc less its ring from radius 0.315 to 0.405.
        {SpriteShape::Ring, std::numbers::pi * (0.25 - 0.405 * 0.405 + 0.315 * 0.315)},
        {SpriteShape::Round, 1 - (4 - std::numbers::pi) * corner * corner},
        {SpriteShape::Panel, 1 - (4 - std::numbers::pi) * corner * corner},
    };
    // The tolerance is a share of the square too: 0.005 allows an error of about 20 texels at size
    // 64 and about 327 at size 256.
    for (const Case& c : cases)
        for (int size : {64, 256})
            EXPECT_NEAR(Texels(c.shape, size).coverage(), c.area, 0.005)
                << nameOf(c.shape) << ", size " << size;
}

// Nine-slicing stretches the middle of each side: the corner must have ended before it, or the
// stretch smears the curve.
TEST(SpritePixels, RoundedSidesAreStraightBetweenTheCornerSlices) {
    for (SpriteShape shape : {SpriteShape::Round, SpriteShape::Panel})
        for (int size : {16, 32, 128, 256}) {
            SCOPED_TRACE(::testing::Message() << nameOf(shape) << ", size " << size);
            Texels t(shape, size);
            // Rounding down starts the checked span at the slice border or a fraction of a texel
            // before it, never after, so no part of the stretched middle goes unchecked.
            const int from = int(std::floor(kSliceShare * float(size)));
            const int to = size - from;
            for (int across = 0; across < size; ++across)
                for (int along = from; along < to; ++along) {
                    // Compares each column of the span with the middle one, which covers the top
                    // and bottom sides. The next line does the same with rows for the left and
                    // right sides.
                    EXPECT_EQ(t.alphaAt(along, across), t.alphaAt(size / 2, across));
                    EXPECT_EQ(t.alphaAt(across, along), t.alphaAt(across, size / 2));
                }
        }
}

TEST(SpritePixels, APanelHasADarkerRimOfItsOwn) {
    Texels panel(SpriteShape::Panel, 128), round(SpriteShape::Round, 128);
    // Texel positions at size 128: the rim is read at texel 2, and 1 - rim gives texel 125, its
    // mirror on the far side. Texel 12 lies past the rim, where the panel must be white again.
    const float rim = 2.5f / 128, inside = 12.0f / 128;
    EXPECT_LT(panel.grey(rim, 0.5f), 170);
    EXPECT_LT(panel.grey(0.5f, 1 - rim), 170);
    EXPECT_EQ(panel.grey(inside, 0.5f), 255);
    EXPECT_EQ(panel.grey(0.5f, 0.5f), 255);
    // The plain rounded shape is white at the same spot, so the dark rim belongs to Panel and not
    // to rounded shapes in general.
    EXPECT_EQ(round.grey(rim, 0.5f), 255);
}

TEST(SpritePixels, IconsAreStrokesThroughTheirPoints) {
    struct Point {
        float u, v;
    };
    struct Case {
        const char* name;
        SpriteShape shape;
        // Points that must be fully solid and points that must be fully clear. Both need to stay
        // away from the soft edges, where alpha lies between 0 and 255 and either check would
        // fail.
        std::vector<Point> inked, clear;
    } cases[] = {
        {"check",
         SpriteShape::Check,
         {{0.21f, 0.54f}, {0.30f, 0.63f}, {0.41f, 0.72f}, {0.60f, 0.52f}, {0.79f, 0.31f}},
         {{0.5f, 0.35f}, {0.3f, 0.3f}, {0.7f, 0.7f}, {0.41f, 0.85f}}},
        {"arrow-left",
         SpriteShape::ArrowLeft,
         {{0.22f, 0.5f}, {0.5f, 0.5f}, {0.78f, 0.5f}, {0.33f, 0.37f}, {0.33f, 0.63f}},
         {{0.5f, 0.3f}, {0.5f, 0.7f}, {0.1f, 0.5f}, {0.9f, 0.5f}}},
        // The coin's groove, the lock's keyhole and the play triangle are cut out of the shape.
        {"coin",
         SpriteShape::Coin,
         {{0.5f, 0.5f}, {0.5f, 0.1f}, {0.12f, 0.5f}},
         {{0.5f, 0.17f}, {0.83f, 0.5f}, {0.02f, 0.02f}}},
        {"lock",
         SpriteShape::Lock,
         {{0.25f, 0.8f}, {0.5f, 0.24f}, {0.31f, 0.45f}},
         {{0.5f, 0.66f}, {0.5f, 0.42f}, {0.05f, 0.3f}}},
        {"video",
         SpriteShape::Video,
         {{0.15f, 0.5f}, {0.5f, 0.25f}, {0.8f, 0.7f}},
         {{0.48f, 0.5f}, {0.5f, 0.1f}, {0.5f, 0.9f}}},
        {"question",
         SpriteShape::Question,
         {{0.5f, 0.82f}, {0.5f, 0.16f}, {0.51f, 0.6f}},
         {{0.5f, 0.72f}, {0.5f, 0.36f}, {0.2f, 0.8f}}},
    };
    for (const Case& c : cases) {
        Texels t(c.shape, 128);
        // One texel is read for each point: (0.21, 0.54) at size 128 becomes column 26, row 69.
        for (const Point& p : c.inked)
            EXPECT_EQ(t.alpha(p.u, p.v), 255) << c.name << " at " << p.u << "," << p.v;
        for (const Point& p : c.clear)
            EXPECT_EQ(t.alpha(p.u, p.v), 0) << c.name << " at " << p.u << "," << p.v;
    }
}

class SpriteSetTest : public ::testing::Test {
protected:
    // Members are constructed before SetUp runs, so this check cannot keep a null renderer from
    // SpriteSet's constructor. It does stop the test body from running.
    void SetUp() override { ASSERT_NE(target.renderer(), nullptr) << SDL_GetError(); }

    // Must stay declared before sprites, which is built from its renderer. Members are destroyed
    // in reverse, so the sprites also go while the target still exists.
    rs::testing::SoftwareTarget target{16, 16};
    SpriteSet sprites{target.renderer()};
};

TEST_F(SpriteSetTest, NamesEachSpriteWithItsFit) {
    struct Case {
        const char* name;
        SpriteShape shape;
        SpriteFit fit;
    } cases[] = {
        {"round", SpriteShape::Round, SpriteFit::NineSlice},
        {"panel", SpriteShape::Panel, SpriteFit::NineSlice},
        {"circle", SpriteShape::Circle, SpriteFit::Stretch},
        {"check", SpriteShape::Check, SpriteFit::Icon},
        {"arrow-left", SpriteShape::ArrowLeft, SpriteFit::Icon},
        {"coin", SpriteShape::Coin, SpriteFit::Icon},
        {"lock", SpriteShape::Lock, SpriteFit::Icon},
        {"video", SpriteShape::Video, SpriteFit::Icon},
        {"question", SpriteShape::Question, SpriteFit::Icon},
        {"ring", SpriteShape::Ring, SpriteFit::Stretch},
    };
    for (const Case& c : cases) {
        const SpriteSet::Sprite* sprite = sprites.find(c.name);
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->shape, c.shape) << c.name;
        EXPECT_EQ(sprite->fit, c.fit) << c.name;
    }
    // Lookup is exact: an empty name, another case, a mere prefix of "arrow-left" and a trailing
    // space all find nothing.
    for (const char* unknown : {"", "Round", "arrow", "round "})
        EXPECT_EQ(sprites.find(unknown), nullptr) << '"' << unknown << '"';
}

TEST_F(SpriteSetTest, AQuadSamplesTheSmallestLevelWithTexelsEnough) {
    const SpriteSet::Sprite* sprite = sprites.find("round");
    ASSERT_NE(sprite, nullptr);
    struct Case {
        // A request between two levels goes up, so 16.5 takes 32 and 100 takes 128. Requests
        // outside the range stay at its ends: 0 gives 16 and 5000 gives 256.
        float texels;
        int size;
    } cases[] = {{0, 16}, {1, 16}, {16, 16}, {16.5f, 32}, {100, 128}, {256, 256}, {5000, 256}};
    for (const Case& c : cases) {
        int w = 0, h = 0;
        ASSERT_EQ(SDL_QueryTexture(sprite->levelFor(c.texels), nullptr, nullptr, &w, &h), 0);
        EXPECT_EQ(w, c.size) << c.texels << " texels";
        EXPECT_EQ(h, c.size) << c.texels << " texels";
    }
}

// The pixel copies serve painting in software alone; a set made without them still has every
// level as a texture for the renderer.
TEST(SpriteSetCopies, KeptOnlyWhenAskedForAndThenTheLevelsOwnPixels) {
    rs::testing::SoftwareTarget target{16, 16};
    ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
    for (bool keep : {true, false}) {
        // Built anew for each setting and destroyed before the next, while the one target outlives
        // both.
        SpriteSet sprites{target.renderer(), keep};
        for (SpriteShape shape : kAllShapes) {
            const SpriteSet::Sprite* sprite = sprites.find(nameOf(shape));
            ASSERT_NE(sprite, nullptr) << nameOf(shape);
            for (int size : {16, 32, 64, 128, 256}) {
                int w = 0, h = 0;
                ASSERT_EQ(SDL_QueryTexture(sprite->levelFor(float(size)), nullptr, nullptr, &w, &h),
                          0);
                EXPECT_EQ(w, size) << nameOf(shape) << " kept " << keep;
                // The rs:: is needed: inside this unnamed namespace a plain Texels means the
                // reader class above, not the library's type.
                rs::Texels texels = sprite->texelsFor(float(size));
                if (!keep) {
                    EXPECT_FALSE(texels) << nameOf(shape) << " at " << size;
                    // Without copies there are no pixels to compare, so only the texture's size
                    // and the empty result are checked.
                    continue;
                }
                ASSERT_TRUE(texels) << nameOf(shape) << " at " << size;
                EXPECT_EQ(texels.width, size);
                // Drawn afresh as the reference, so a copy taken from another shape or level would
                // differ.
                auto drawn = spritePixels(shape, size);
                EXPECT_TRUE(std::equal(drawn.begin(), drawn.end(), texels.rgba))
                    << nameOf(shape) << " at " << size;
            }
        }
    }
}

}  // namespace
}  // namespace rs
