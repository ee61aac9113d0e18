// Whole frames drawn in software and read back: sky, world boxes, then the interface over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/glyph_cache.h"
#include "platform/sdl/renderer.h"
#include "software_target.h"

namespace rs {
namespace {

// Fills a DrawList with boxes and interface items, has FrameRenderer draw it into a memory
// surface, and checks single pixels, counts of a colour or the bounds of its ink. The fixture
// holds the list, the camera and the renderer. The checks look at the copy of the pixels taken by
// the last draw(), so a test must change the list, draw, and only then look.
constexpr int kWidth = 240, kHeight = 320;

struct Rgb {
    int r, g, b;
};

bool same(Rgb a, Rgb b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Color colorOf(Rgb c, float alpha = 1) {
    return {float(c.r) / 255.f, float(c.g) / 255.f, float(c.b) / 255.f, alpha};
}

// 0.2, 0.4 and 0.6 of full scale: three unequal channels, so a swapped pair would show.
constexpr Rgb kSky{51, 102, 153};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kTint{255, 200, 0};

// Rounding in the rasteriser's colour interpolation may move a channel by one.
::testing::AssertionResult isColor(const char*, const char*, Rgb got, Rgb wanted) {
    // Used for single pixels only; countOf() and inkBounds() compare exactly.
    if (std::abs(got.r - wanted.r) <= 1 && std::abs(got.g - wanted.g) <= 1 &&
        std::abs(got.b - wanted.b) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << got << ", wanted " << wanted;
}

// Leaves the item's kind at its default, where text() has to set it.
DrawUiItem quad(ScreenRect rect, Color color, std::string sprite = {}) {
    DrawUiItem item;
    item.quad = {rect, color, std::move(sprite), nullptr};
    return item;
}

// Centred both ways in its rect, which the checks on where letters land rely on.
DrawUiItem text(ScreenRect rect, std::string words, Color color, float size) {
    DrawUiItem item;
    item.kind = DrawUiItem::Kind::Text;
    item.text = {rect, std::move(words), color, size, TextAlign::MiddleCenter};
    return item;
}

class FrameRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ttf.ok()) << TTF_GetError();
        ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
        // The capture was attached when the fixture was constructed, so a warning from this font
        // load is already in `logged` when a test starts.
        frame = std::make_unique<FrameRenderer>(target.renderer(), testing::interfaceFont(), log);
        list.clearColor = colorOf(kSky);
        list.lightDirection = {0, 0, 1};  // straight onto the faces the camera sees
        list.viewProjection = camera;
    }

    // The size given is what the renderer is told; the pixels read back are the whole target
    // whatever it says, so at() can index by kWidth even after a draw into no size.
    void draw(int width = kWidth, int height = kHeight) {
        frame->draw(list, width, height);
        pixels = target.read();
    }
    Rgb at(int x, int y) const {
        // Rows lie one after another from the top. Nothing checks the range: x must stay in 0..239
        // and y in 0..319.
        const SDL_Color& c = pixels[size_t(y) * kWidth + size_t(x)];
        return {c.r, c.g, c.b};
    }
    Rgb at(SDL_Point p) const { return at(p.x, p.y); }
    // Where a world point lands on the target.
    SDL_Point pixelOf(Vec3 world) const {
        // Dividing by the fourth component gives -1..1 across the view, then 0..1, then pixels; y
        // is turned over because rows count downwards. The world's origin, straight ahead of the
        // camera, gives 0 and 0 and so lands on (120, 160). Only for points ahead of the eye.
        auto c = camera.transform4(world);
        return {int((c[0] / c[3] * 0.5f + 0.5f) * kWidth),
                int((0.5f - c[1] / c[3] * 0.5f) * kHeight)};
    }
    // The smallest rect holding every pixel of `color` inside `area`.
    SDL_Rect inkBounds(Rgb color, SDL_Rect area) const {
        // The bounds start inside out, so the first match sets all four. One match at (5, 7) gives
        // {5, 7, 1, 1}; with none, x1 stays below x0 and the result is the empty rect.
        int x0 = area.x + area.w, y0 = area.y + area.h, x1 = area.x - 1, y1 = area.y - 1;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x)
                if (same(at(x, y), color)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < x0 ? SDL_Rect{} : SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    int countOf(Rgb color, SDL_Rect area) const {
        int n = 0;
        for (int y = area.y; y < area.y + area.h; ++y)
            for (int x = area.x; x < area.x + area.w; ++x) n += same(at(x, y), color);
        return n;
    }

    const Mat4 camera = Mat4::perspective(60, float(kWidth) / float(kHeight), 0.3f, 100) *
                        Mat4::view({0, 0, -10}, {});
    // The order of these members matters: they are destroyed last to first, so `frame` goes while
    // the renderer, the log and the SDL_ttf session it was given still exist.
    rs::testing::TtfSession ttf;
    rs::testing::SoftwareTarget target{kWidth, kHeight};
    Log log;
    LogCapture logged{log};
    std::unique_ptr<FrameRenderer> frame;
    DrawList list;
    std::vector<SDL_Color> pixels;
};

TEST_F(FrameRendererTest, AFrameWithNothingVisibleIsAllSky) {
    EXPECT_TRUE(logged.lines.empty()) << "the font should load without a warning";
    // Opaque and in full view, so in the last case only the size of nothing keeps it off the
    // target. The transparent case reuses its place with alpha 0.
    const DrawBox box{Mat4::trs({}, {}, {4, 4, 4}), colorOf(kRed)};
    struct Case {
        const char* name;
        std::vector<DrawBox> boxes;
        std::vector<DrawUiItem> ui;
        int width, height;
    } cases[] = {
        {"empty", {}, {}, kWidth, kHeight},
        {"transparent box", {{box.model, colorOf(kRed, 0)}}, {}, kWidth, kHeight},
        {"transparent quad", {}, {quad({10, 10, 100, 100}, colorOf(kRed, 0))}, kWidth, kHeight},
        {"quad of no size", {}, {quad({10, 10, 0, 100}, colorOf(kRed))}, kWidth, kHeight},
        {"transparent text",
         {},
         {text({0, 0, kWidth, kHeight}, "Railstop", colorOf(kRed, 0), 40)},
         kWidth,
         kHeight},
        {"drawn into no size", {box}, {quad({10, 10, 100, 100}, colorOf(kRed))}, 0, 0},
    };
    for (const Case& c : cases) {
        // Whatever was there before, the frame starts by clearing it.
        SDL_SetRenderDrawColor(target.renderer(), 255, 0, 255, 255);
        // Magenta appears in none of the cases, so a frame that skipped its clearing would fall
        // short of the full count of sky pixels.
        SDL_RenderClear(target.renderer());
        list.boxes = c.boxes;
        list.ui = c.ui;
        draw(c.width, c.height);
        EXPECT_EQ(countOf(kSky, {0, 0, kWidth, kHeight}), kWidth * kHeight) << c.name;
    }
}

TEST_F(FrameRendererTest, TheNearerBoxCoversTheFartherInEitherListOrder) {
    const DrawBox nearRed{Mat4::trs({-0.5f, 0, 0}, {}, {2, 2, 2}), colorOf(kRed)};
    // The red box spans z -1..1 and x -1.5..0.5, the blue one z 3.5..6.5 and x -1..2. Seen from z
    // = -10, the ray through x 0.3 on the red face reaches the blue face at x 0.45, so both boxes
    // lie under that pixel and only depth can decide it.
    const DrawBox farBlue{Mat4::trs({0.5f, 0, 5}, {}, {3, 3, 3}), colorOf(kBlue)};
    const SDL_Point overlap = pixelOf({0.3f, 0, -1});  // on the red face, in front of the blue
    const SDL_Point blueOnly = pixelOf({1.5f, 0, 3.5f});
    const SDL_Point redOnly = pixelOf({-1.3f, 0, -1});
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near box listed first" : "far box listed first");
        list.boxes = nearFirst ? std::vector<DrawBox>{nearRed, farBlue}
                               : std::vector<DrawBox>{farBlue, nearRed};
        draw();
        EXPECT_PRED_FORMAT2(isColor, at(overlap), kRed);
        EXPECT_PRED_FORMAT2(isColor, at(blueOnly), kBlue);
        EXPECT_PRED_FORMAT2(isColor, at(redOnly), kRed);
        EXPECT_PRED_FORMAT2(isColor, at(2, 2), kSky);
    }
}

TEST_F(FrameRendererTest, TheInterfaceIsPaintedOverTheWorldInItsOwnOrder) {
    list.boxes = {{Mat4::trs({}, {}, {30, 30, 1}), colorOf(kRed)}};  // fills the view
    // The green quad covers x 20..119 and the blue one its right half, from 70. The two equal
    // letters are centred about x = 70, so the blue quad should hide the second and leave the
    // first.
    list.ui = {quad({20, 20, 100, 100}, colorOf(kGreen)),
               text({20, 20, 100, 100}, "ШШ", colorOf(kWhite), 40),
               quad({70, 20, 50, 100}, colorOf(kBlue))};
    draw();
    EXPECT_PRED_FORMAT2(isColor, at(200, 200), kRed);
    EXPECT_PRED_FORMAT2(isColor, at(25, 25), kGreen);
    EXPECT_PRED_FORMAT2(isColor, at(115, 25), kBlue);
    EXPECT_EQ(countOf(kWhite, {70, 20, 50, 100}), 0) << "the later quad hides the text";
    // The text shows on the first quad as letters, with the quad between their strokes.
    SDL_Rect ink = inkBounds(kWhite, {20, 20, 50, 100});
    // Enough ink for a letter, not a stray dot; the next check then rules out a solid white block.
    EXPECT_GT(ink.w * ink.h, 100);
    EXPECT_GT(countOf(kGreen, ink), ink.w * ink.h / 4);
}

TEST_F(FrameRendererTest, AnInterfaceLaidOutForAnotherSizeIsScaledOver) {
    struct Case {
        const char* name;
        int screenWidth, screenHeight;
        // Target size over laid-out size: 240 / 120 gives 2. An unknown size of 0 has no ratio and
        // counts as 1.
        int scaleX, scaleY;
    } cases[] = {
        {"same size", kWidth, kHeight, 1, 1},
        {"size unknown", 0, 0, 1, 1},
        {"half size", kWidth / 2, kHeight / 2, 2, 2},
        {"half as tall", kWidth, kHeight / 2, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.screenWidth = c.screenWidth;
        list.screenHeight = c.screenHeight;
        // The text's rect starts at y 100, below the quad's end at 80, so no letter covers green
        // pixels and the green can be counted exactly.
        list.ui = {quad({20, 20, 40, 60}, colorOf(kGreen)),
                   text({20, 100, 40, 60}, "Ш", colorOf(kWhite), 20)};
        draw();
        const SDL_Rect drawn{20 * c.scaleX, 20 * c.scaleY, 40 * c.scaleX, 60 * c.scaleY};
        // Both counts must equal the area: the second shows the scaled rect is filled, the first
        // that no green lies outside it. At half size the quad becomes {40, 40, 80, 120}, 9600
        // pixels.
        EXPECT_EQ(countOf(kGreen, {0, 0, kWidth, kHeight}), drawn.w * drawn.h);
        EXPECT_EQ(countOf(kGreen, drawn), drawn.w * drawn.h);
        // The text's rect scales alike, and the letter stays centred in it.
        SDL_Rect letter = inkBounds(kWhite, {0, 0, kWidth, kHeight});
        ASSERT_GT(letter.w, 0);
        // Twice the centre, which avoids halves: the rect runs 20..60 across and 100..160 down, so
        // its centre (40, 130) doubles to 80 and 260. The 3 allows a pixel and a half.
        EXPECT_NEAR(letter.x * 2 + letter.w, 80 * c.scaleX, 3);
        EXPECT_NEAR(letter.y * 2 + letter.h, 260 * c.scaleY, 3);
    }
}

TEST_F(FrameRendererTest, TranslucentQuadsBlendOverWhatIsBeneath) {
    // Halves of 255 and of the sky's 51, 102 and 153 add up to 153, 178.5 and 204; isColor's
    // tolerance takes the middle one rounded either way.
    list.ui = {quad({0, 0, 50, 50}, colorOf(kWhite, 0.5f))};
    draw();
    // Half way from the sky to white.
    EXPECT_PRED_FORMAT2(isColor, at(10, 10), (Rgb{153, 179, 204}));
    EXPECT_PRED_FORMAT2(isColor, at(60, 10), kSky);
}

// Each glyph is drawn from its own cell of the atlas, at the place layout gives it.
TEST_F(FrameRendererTest, TextShowsEachGlyphWhereLayoutPlacesIt) {
    const ScreenRect rect{40, 100, 160, 80};
    list.ui = {text(rect, "Новая игра", colorOf(kGreen), 30)};
    draw();

    // A second cache with the same font, used only to ask where the glyphs belong; the frame was
    // drawn with the renderer's own.
    auto layout = GlyphCache::load(target.renderer(), testing::interfaceFont(), log);
    ASSERT_NE(layout, nullptr);
    std::vector<PlacedGlyph> glyphs;
    layout->layout("Новая игра", rect, 30, TextAlign::MiddleCenter, glyphs);
    // Ten characters, but the space places no glyph.
    ASSERT_EQ(glyphs.size(), 9u);
    int inkedInGlyphs = 0;
    for (const PlacedGlyph& g : glyphs) {
        SDL_Rect box{int(g.x), int(g.y), g.source.w, g.source.h};
        EXPECT_GT(countOf(kGreen, box), box.w * box.h / 8)
            << "glyph at " << box.x << "," << box.y << " barely drawn";
        // Counts whatever is not sky, so the blended edges of the strokes are included, unlike in
        // the exact green count above.
        inkedInGlyphs += box.w * box.h - countOf(kSky, box);
    }
    int inked = kWidth * kHeight - countOf(kSky, {0, 0, kWidth, kHeight});
    // A pixel drawn outside the boxes makes the left side larger; ink in two overlapping boxes
    // would be counted twice and make the right side larger.
    EXPECT_EQ(inked, inkedInGlyphs) << "ink outside the glyphs' boxes";
}

struct Probe {
    int x, y;
    bool tinted;  // else the sky shows
};

struct SpriteCase {
    const char* name;
    const char* sprite;
    ScreenRect rect;
    std::vector<Probe> probes;
};

// GoogleTest finds this by its name and argument types; without it a failing case would be printed
// as raw bytes.
void PrintTo(const SpriteCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from ::testing::Test, so only the parameter's interface is added.
class SpriteQuads : public FrameRendererTest, public ::testing::WithParamInterface<SpriteCase> {};

TEST_P(SpriteQuads, TakeTheirSpritesShapeInTheQuadsColour) {
    const SpriteCase& c = GetParam();
    list.ui = {quad(c.rect, colorOf(kTint), c.sprite)};
    draw();
    for (const Probe& p : c.probes)
        EXPECT_PRED_FORMAT2(isColor, at(p.x, p.y), p.tinted ? kTint : kSky)
            << "at " << p.x << "," << p.y;
}

// The wide rect is 40..200 across and 40..100 down.
INSTANTIATE_TEST_SUITE_P(
    Shapes, SpriteQuads,
    ::testing::Values(
        SpriteCase{"plain_fill", "", {40, 40, 160, 60}, {{40, 40, true}, {199, 99, true}}},
        SpriteCase{"unknown_name_fills",
                   "no-such-sprite",
                   {40, 40, 160, 60},
                   {{40, 40, true}, {199, 99, true}}},
        // Rounded corners, straight sides between them, however wide the rect.
        SpriteCase{"round",
                   "round",
                   {40, 40, 160, 60},
                   {{40, 40, false},
                    {199, 99, false},
                    {120, 70, true},
                    {120, 40, true},
                    {120, 99, true},
                    {40, 70, true},
                    {50, 43, true},
                    {189, 96, true}}},
        SpriteCase{"circle_stretches_to_an_ellipse",
                   "circle",
                   {40, 40, 160, 60},
                   {{42, 42, false},
                    {197, 97, false},
                    {120, 70, true},
                    {42, 70, true},
                    {197, 70, true},
                    {120, 41, true}}},
        // Icons keep their square, centred in the rect: 90..150 across.
        SpriteCase{"arrow_keeps_its_square",
                   "arrow-left",
                   {40, 40, 160, 60},
                   {{120, 70, true}, {60, 70, false}, {85, 70, false}, {180, 70, false}}}),
    [](const ::testing::TestParamInfo<SpriteCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace rs

namespace rs {
namespace {

TEST_F(FrameRendererTest, APictureKeepsItsShapeCentredAndShowsTheSkyWhereItIsClear) {
    // Two pixels side by side: red, and a clear one.
    auto picture = makePicture(2, 1, {255, 0, 0, 255, 0, 0, 255, 0});
    ASSERT_NE(picture, nullptr);
    // White, and the picture's red is expected to come through unchanged.
    DrawUiItem item = quad({0, 0, 100, 100}, colorOf(kWhite));
    item.quad.picture = picture;
    item.quad.sprite = "round";  // a picture wins over a sprite
    list.ui = {item};
    draw();
    // As wide as the quad, half as tall, in the middle: rows 25 to 74.
    EXPECT_PRED_FORMAT2(isColor, at(3, 50), kRed);
    // The clear pixel is blue underneath, so a picture drawn without its alpha would show blue
    // here.
    EXPECT_PRED_FORMAT2(isColor, at(97, 50), kSky);
    EXPECT_PRED_FORMAT2(isColor, at(3, 15), kSky);
    EXPECT_PRED_FORMAT2(isColor, at(3, 85), kSky);
    // Drawn again from the same picture: the same texture, the same pixels.
    auto before = pixels;
    draw();
    // Compared byte for byte over the whole target, with no rounding allowed.
    EXPECT_EQ(std::memcmp(before.data(), pixels.data(), before.size() * sizeof(SDL_Color)), 0);
}

}  // namespace
}  // namespace rs
