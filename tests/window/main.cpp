// The window tests run on SDL's offscreen display with the software renderer, however started: no
// display is needed, and the system's GL drivers (and their leaks) stay out.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // The caller's own choice wins (overwrite 0), so a developer can still try another driver.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
