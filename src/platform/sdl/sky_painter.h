// Paints the sky behind the world: the gradient, the scrolled texture (high clouds by day, stars
// at night) and the sun's and the moon's discs; and, over the world, the halos of lit lamps.
// Textures are made once, procedurally.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/draw_list.h"
#include "platform/span_canvas.h"

namespace rs {

class SkyPainter {
public:
    // `keepPixels` keeps the textures' pixels beside them, which only painting into a canvas reads.
    explicit SkyPainter(SDL_Renderer* renderer, bool keepPixels = true);
    // Paints into `canvas` instead of through the renderer, until told otherwise (nullptr).
    void paintInto(SpanCanvas* canvas) { canvas_ = canvas; }
    // Draws over the whole target; `width` x `height` pixels, the list laid out for `scaleX`,
    // `scaleY` times smaller.
    void draw(const DrawSky& sky, int width, int height, float scaleX, float scaleY);
    // A soft halo around each lit lamp, added over what is drawn: brighter and wider with the
    // lamp's intensity, smaller with distance.
    void halos(const DrawList& list, int width, int height);

    // RGBA pixels of the textures, rows top to bottom: a fixed pattern, the same every run.
    static std::vector<uint8_t> streakPixels(int width, int height);
    static std::vector<uint8_t> starPixels(int width, int height);
    static std::vector<uint8_t> discPixels(int size);
    static std::vector<uint8_t> glowPixels(int size);

private:
    using Texture = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;
    // A texture with its pixels, when kept, so either way of painting can use it.
    struct Layer {
        std::vector<uint8_t> pixels;
        int width, height;
        Texture texture;
        Texels texels() const { return {width, height, pixels.data(), false}; }
        explicit operator bool() const { return bool(texture); }
    };
    Layer make(std::vector<uint8_t> pixels, int width, int height);
    void gradient(const DrawSky& sky, float width, float height, float horizon);
    void tiled(const Layer& layer, SDL_Color tint, float offset, float width, float bottom);
    void disc(const ScreenRect& rect, SDL_Color color, float scaleX, float scaleY);
    void copy(const Layer& layer, const SDL_FRect& where, SDL_Color tint, CanvasBlend blend);

    SDL_Renderer* renderer_;
    bool keepPixels_;
    SpanCanvas* canvas_ = nullptr;
    Layer streaks_, stars_, disc_, glow_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace rs
