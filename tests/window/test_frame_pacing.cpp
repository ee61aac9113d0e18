// A window drawn in software shows every frame at once, vsync or not: the game must rest between
// frames itself, or it draws frames nobody sees at the cost of a whole core.
#include <gtest/gtest.h>

#include <memory>

#include "platform/log.h"
#include "platform/sdl/window.h"

namespace rs {
namespace {

TEST(FramePacing, AWindowDrawnInSoftwareRestsForADisplayRefreshBetweenFrames) {
    for (bool vsync : {true, false}) {
        Log log;
        WindowOptions options;
        options.width = 120;
        options.height = 200;
        options.vsync = vsync;
        std::unique_ptr<Window> window = Window::open(options, log);
        ASSERT_NE(window, nullptr) << "offscreen window";
        EXPECT_GT(window->shortestFrame(), 0.0) << "vsync asked: " << vsync;
        EXPECT_LE(window->shortestFrame(), 1.0 / 24) << "vsync asked: " << vsync;
    }
}

}  // namespace
}  // namespace rs
