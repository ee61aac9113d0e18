// The day and night in the window: the sun's strength on the boxes, lanterns and their lamps, and
// the sky painted behind the world, drawn in software and read back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/sky_painter.h"
#include "software_target.h"

namespace rs {
namespace {

constexpr int kWidth = 200, kHeight = 200;

class SceneryRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ttf.ok());
        ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
        frame = std::make_unique<FrameRenderer>(target.renderer(), testing::interfaceFont(), log);
        list.viewProjection = camera;
        list.lightDirection = {0, 0, 1};  // straight onto the faces the camera sees
        list.clearColor = {0, 0, 0, 1};
        list.screenWidth = kWidth;
        list.screenHeight = kHeight;
    }
    void draw() {
        frame->draw(list, kWidth, kHeight);
        pixels = target.read();
    }
    SDL_Color at(int x, int y) const { return pixels[size_t(y) * kWidth + size_t(x)]; }
    SDL_Color centre() const { return at(kWidth / 2, kHeight / 2); }
    // A grey wall filling the view, facing the camera.
    void wall() { list.boxes = {{Mat4::trs({0, 0, 0}, {}, {40, 40, 1}), {0.8f, 0.8f, 0.8f, 1}}}; }

    const Mat4 camera = Mat4::perspective(60, 1, 0.3f, 100) * Mat4::view({0, 0, -10}, {});
    rs::testing::TtfSession ttf;
    rs::testing::SoftwareTarget target{kWidth, kHeight};
    Log log;
    std::unique_ptr<FrameRenderer> frame;
    DrawList list;
    std::vector<SDL_Color> pixels;
};

// Full daylight keeps the look the world always had; a dimmer sun darkens it and turns it blue,
// but some light always remains.
TEST_F(SceneryRenderTest, TheSunsStrengthShadesTheBoxes) {
    wall();
    struct Row {
        float sun;
        int red;  // of 255, on a 0.8 grey face the sun shines straight onto
    } rows[] = {{1, 204}, {0.4f, 0}, {0, 0}};
    int lastRed = 256;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.sun);
        list.lightIntensity = r.sun;
        draw();
        SDL_Color c = centre();
        if (r.red) {
            EXPECT_NEAR(c.r, r.red, 1);
        }
        EXPECT_LT(c.r, lastRed);
        lastRed = c.r;
        if (r.sun < 1) {
            EXPECT_GT(c.b, c.r) << "night light is blue";
        }
        EXPECT_GT(c.b, 20) << "never black";
    }
}

TEST_F(SceneryRenderTest, ALanternBrightensWhatIsNearItOnly) {
    wall();
    list.lightIntensity = 0.4f;
    draw();
    SDL_Color dark = at(20, kHeight / 2);
    // A lantern just in front of the wall's middle, reaching 6 units.
    list.lights = {{{0, 0, -1}, {1, 0.8f, 0.5f, 1}, 2, 6}};
    draw();
    // Light is worked out at the corners: a wall whose corners are out of reach stays dark away
    // from the lamp's halo...
    EXPECT_EQ(at(20, kHeight / 2).r, dark.r);
    // ...while a small box next to the lamp lights up.
    list.boxes = {{Mat4::trs({0, 0, 0}, {}, {1, 1, 1}), {0.8f, 0.8f, 0.8f, 1}}};
    list.lights.clear();
    draw();
    SDL_Color unlit = centre();
    list.lights = {{{0, 0, -1}, {1, 0.8f, 0.5f, 1}, 2, 6}};
    draw();
    EXPECT_GT(centre().r, unlit.r + 40);
    EXPECT_GT(centre().r, centre().b) << "warm light";
}

TEST_F(SceneryRenderTest, ALitLampGlowsWhateverTheSun) {
    DrawBox lamp{Mat4::trs({0, 0, 0}, {}, {4, 4, 1}), {0.3f, 0.3f, 0.3f, 1}};
    lamp.glow = 1;
    lamp.glowColor = {1, 0.8f, 0.5f, 1};
    list.boxes = {lamp};
    list.lightIntensity = 0;
    draw();
    EXPECT_NEAR(centre().r, 255, 1);
    EXPECT_NEAR(centre().g, 204, 1);
    EXPECT_NEAR(centre().b, 128, 1);
}

TEST_F(SceneryRenderTest, ALitLampHasAHaloAroundIt) {
    wall();
    list.lightIntensity = 0;
    list.lights = {{{0, 0, -2}, {1, 0.8f, 0.5f, 1}, 2, 1}};  // reaching nothing itself
    draw();
    SDL_Color middle = centre();
    SDL_Color aside = at(kWidth / 2 + 12, kHeight / 2);
    SDL_Color far = at(5, 5);
    EXPECT_GT(middle.r, far.r + 100);
    EXPECT_GT(aside.r, far.r) << "soft, fading outwards";
    EXPECT_LT(aside.r, middle.r);
    list.lights.clear();
    draw();
    EXPECT_EQ(centre().r, far.r) << "no lamp, no halo";
}

TEST_F(SceneryRenderTest, TheSkyRunsFromItsZenithToItsHorizonAndShowsStarsOnlyAtNight) {
    DrawSky sky;
    sky.shown = true;
    sky.zenith = {0, 0, 1, 1};
    sky.horizon = {1, 0, 0, 1};
    sky.horizonY = 100;
    sky.daylight = 0;
    auto starsIn = [&] {
        int bright = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < kWidth; ++x) bright += at(x, y).g > 100;
        return bright;
    };
    list.sky = sky;
    draw();
    EXPECT_NEAR(at(5, 0).b, 255, 3);
    EXPECT_LT(at(5, 0).r, 6);
    EXPECT_GT(at(5, 98).r, 245);
    EXPECT_GT(at(5, 150).r, 250) << "the horizon's colour carries on below it";
    EXPECT_EQ(starsIn(), 0);
    list.sky.stars = 1;
    draw();
    EXPECT_GT(starsIn(), 10);
}

TEST(SkyTexturesTest, TileAcrossTheirSeamAndStayTheSame) {
    auto streaks = SkyPainter::streakPixels(128, 64);
    EXPECT_EQ(streaks, SkyPainter::streakPixels(128, 64)) << "a fixed pattern";
    // The first and last columns are neighbours once tiled: no hard cut between them.
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
        int left = streaks[size_t(y * 128) * 4 + 3], right = streaks[size_t(y * 128 + 127) * 4 + 3];
        worst = std::max(worst, std::abs(left - right));
    }
    EXPECT_LT(worst, 40);
}

}  // namespace
}  // namespace rs
