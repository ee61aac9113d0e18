// Screenshots of a real window on SDL's offscreen display: what was drawn, at the window's size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "../scratch.h"
#include "platform/log.h"
#include "platform/png_file.h"
#include "platform/sdl/window.h"

namespace rs {
namespace {

// Draws a two-colour frame into a real window, saves it as a picture and checks what lands on
// disk: size, pixels, log lines, file mode and what is left after a failed write. The fixture
// opens a window for each test and builds one draw list from its pixel size. A save needs an
// earlier draw on the same window, so tests draw first unless they check that very refusal. Log
// lines gather in one capture for the whole test, which is why messages are matched together with
// the file's path.
constexpr int kWidth = 120, kHeight = 200;

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.vsync = false;
        window = Window::open(options, log);
        // A fatal failure here makes GoogleTest skip the test body, so the tests use the window
        // without checking it again.
        ASSERT_NE(window, nullptr) << "offscreen window";
        // The sky fills the frame; a red band covers the top quarter.
        list.clearColor = {0, 0, 1, 1};
        DrawUiItem band;
        // Measured in the window's real pixels, which can differ from the size asked for; at 200
        // pixels high the band covers rows 0 to 49.
        band.quad.rect = {0, 0, float(window->pixelWidth()), float(window->pixelHeight()) / 4};
        band.quad.color = {1, 0, 0, 1};
        list.ui.push_back(band);
        list.screenWidth = window->pixelWidth();
        list.screenHeight = window->pixelHeight();
    }
    std::string path(const char* name) const { return dir + "/" + name; }
    // An error line that starts with `text`: the reason after it comes from SDL or libpng.
    bool loggedError(const std::string& text) const {
        for (const auto& [level, line] : logged.lines)
            if (level == LogLevel::Error && line.starts_with(text)) return true;
        return false;
    }

    Log log;
    // Must stay below the log it is built from: members are constructed in this order and
    // destroyed in reverse, so the window and the capture go before the log.
    LogCapture logged{log};
    std::unique_ptr<Window> window;
    DrawList list;
    std::string dir = testing::freshDirectory("screenshot");
};

TEST_F(ScreenshotTest, PngHoldsTheLastFrameAtTheWindowsPixelSize) {
    window->draw(list);
    // The upper-case ending also checks that the file type is recognised whatever its case.
    ASSERT_TRUE(window->saveScreenshot(path("shot.PNG")));
    std::string error;
    auto image = readPng(path("shot.PNG"), &error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, window->pixelWidth());
    ASSERT_EQ(image->height, window->pixelHeight());
    auto pixel = [&](int x, int y) {
        // Four bytes a pixel, rows packed without gaps: in an image 120 wide, pixel (2, 2) starts
        // at byte (2 * 120 + 2) * 4 = 968.
        const uint8_t* p = &image->rgba[(size_t(y) * size_t(image->width) + size_t(x)) * 4];
        return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(pixel(2, 2), (std::array<int, 4>{255, 0, 0, 255})) << "the band, top left";
    EXPECT_EQ(pixel(image->width - 1, image->height - 1), (std::array<int, 4>{0, 0, 255, 255}))
        << "the sky, bottom right";
    EXPECT_TRUE(logged.contains("screenshot saved to " + path("shot.PNG") + " (" +
                                std::to_string(image->width) + "x" + std::to_string(image->height) +
                                ")"));
}

TEST_F(ScreenshotTest, BmpHoldsTheSameFrame) {
    window->draw(list);
    ASSERT_TRUE(window->saveScreenshot(path("shot.bmp")));
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> bmp(
        SDL_LoadBMP(path("shot.bmp").c_str()), &SDL_FreeSurface);
    ASSERT_NE(bmp, nullptr) << SDL_GetError();
    EXPECT_EQ(bmp->w, window->pixelWidth());
    EXPECT_EQ(bmp->h, window->pixelHeight());
    // A BMP may load in another channel order; RGBA32 puts the bytes in memory as red, green,
    // blue, alpha on any machine, so they can be compared by index.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rgba(
        SDL_ConvertSurfaceFormat(bmp.get(), SDL_PIXELFORMAT_RGBA32, 0), &SDL_FreeSurface);
    ASSERT_NE(rgba, nullptr) << SDL_GetError();
    auto* top = static_cast<const uint8_t*>(rgba->pixels);
    // Rows are stepped by the pitch, their length in bytes, since a surface may pad them; this is
    // the first pixel of the last row.
    auto* bottom = top + size_t(rgba->h - 1) * size_t(rgba->pitch);
    EXPECT_EQ((std::array<int, 3>{top[0], top[1], top[2]}), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{bottom[0], bottom[1], bottom[2]}),
              (std::array<int, 3>{0, 0, 255}));
}

TEST_F(ScreenshotTest, RefusalsNameTheFileAndWriteNothing) {
    struct Case {
        const char* why;
        bool drawFirst;
        std::string file;
        std::string logged;
    } cases[] = {
        {"nothing drawn yet", false, path("early.png"), "no frame drawn yet to save as "},
        {"not a picture type", true, path("shot.jpg"), "screenshots are .png or .bmp, not "},
        {"no such directory (png)", true, path("none/shot.png"), "cannot write the screenshot "},
        {"no such directory (bmp)", true, path("none/shot.bmp"), "cannot write the screenshot "},
    };
    // The cases share one window, so the one with nothing drawn has to come first: once a frame is
    // drawn, that refusal can't be reached.
    for (const Case& c : cases) {
        if (c.drawFirst) window->draw(list);
        EXPECT_FALSE(window->saveScreenshot(c.file)) << c.why;
        EXPECT_TRUE(loggedError(c.logged + c.file)) << c.why;
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.why;
    }
}

// A new screenshot is the user's alone whatever the umask; a file the player named that is
// already there is rewritten and keeps its mode.
TEST_F(ScreenshotTest, ANewScreenshotIsTheUsersAloneAndAnOldOneKeepsItsMode) {
    // With no bits masked, the 0600 expected below has to come from the save itself and not from
    // the umask.
    testing::ScopedUmask open(0);
    window->draw(list);
    for (const char* name : {"shot.png", "shot.bmp"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(window->saveScreenshot(path(name)));
        EXPECT_EQ(testing::permissionsOf(path(name)), 0600u);
        // Widens the mode so that the second save, onto the existing file, would show if it put
        // 0600 back.
        std::filesystem::permissions(path(name), std::filesystem::perms(0644));
        ASSERT_TRUE(window->saveScreenshot(path(name)));
        EXPECT_EQ(testing::permissionsOf(path(name)), 0644u);
    }
}

// A screenshot cut short by a full disk (a file size limit stands in for one) leaves no half file.
TEST_F(ScreenshotTest, AScreenshotCutShortLeavesNoFile) {
    window->draw(list);
    bool pngSaved, bmpSaved;
    {
        // The limit covers the two saves alone; their results are kept and checked after it is
        // lifted, so that it can't disturb the test's own output.
        testing::ScopedFileSizeLimit full(64);
        pngSaved = window->saveScreenshot(path("full.png"));
        bmpSaved = window->saveScreenshot(path("full.bmp"));
    }
    for (const char* name : {"full.png", "full.bmp"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(loggedError("cannot write the screenshot " + path(name)));
        EXPECT_FALSE(std::filesystem::exists(path(name)));
    }
    EXPECT_FALSE(pngSaved || bmpSaved);
}

}  // namespace
}  // namespace rs
