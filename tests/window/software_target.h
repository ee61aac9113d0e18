// A software renderer drawing into a memory surface, so the window's drawing is tested headless.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/sdl/glyph_cache.h"
#include "platform/sdl/window.h"

namespace rs::testing {

// The game's font as the build tree's data directory holds it.
inline std::string interfaceFont() {
    FoundFile font = DataFiles({RAILSTOP_BUILD_DATA_DIR}).find(kInterfaceFont);
    EXPECT_EQ(font.error, "");
    return font.path;
}

// SDL_ttf counts its users, so every fixture can hold one of these.
class TtfSession {
public:
    TtfSession() : ok_(TTF_Init() == 0) {}
    ~TtfSession() {
        if (ok_) TTF_Quit();
    }
    TtfSession(const TtfSession&) = delete;
    TtfSession& operator=(const TtfSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

class SoftwareTarget {
public:
    SoftwareTarget(int width, int height)
        : width_(width),
          height_(height),
          surface_(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr) {}
    ~SoftwareTarget() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    SoftwareTarget(const SoftwareTarget&) = delete;
    SoftwareTarget& operator=(const SoftwareTarget&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Reads back what has been drawn so far; the renderer batches, so the surface alone may lag.
    std::vector<SDL_Color> read() const {
        std::vector<SDL_Color> pixels(size_t(width_) * size_t(height_));
        EXPECT_EQ(SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(),
                                       width_ * 4),
                  0)
            << SDL_GetError();
        return pixels;
    }

private:
    int width_, height_;
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
};

// The game's font loaded on a small software renderer; each test starts with an empty atlas.
class GlyphCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ttf.ok()) << TTF_GetError();
        ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
        cache = GlyphCache::load(target.renderer(), interfaceFont(), log);
        ASSERT_NE(cache, nullptr) << "needs DejaVu Sans in /usr/share/fonts/truetype/dejavu/";
    }

    TtfSession ttf;
    SoftwareTarget target{16, 16};
    Log log;
    std::unique_ptr<GlyphCache> cache;
};

}  // namespace rs::testing
