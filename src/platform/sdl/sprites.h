// The interface's named sprites, drawn procedurally once into textures of a few sizes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/span_canvas.h"

namespace rs {

enum class SpriteShape {
    Round,
    Panel,
    Circle,
    Check,
    ArrowLeft,
    Coin,
    Lock,
    Video,
    Question,
    Ring
};

// How a sprite covers its quad: nine-slice keeps the corners round at any aspect, stretch fills
// the rect, and icons keep their square shape centred in it.
enum class SpriteFit { NineSlice, Stretch, Icon };

// White shapes with coverage in alpha (the panel's rim is grey), so a quad's colour tints them.
// RGBA, size x size, rows top to bottom.
std::vector<uint8_t> spritePixels(SpriteShape shape, int size);

// Share of a nine-slice texture's side taken by each corner region, and by the rounded corner
// within it: the corner ends a little inside its slice so the sides between are cut straight.
constexpr float kSliceShare = 60.0f / 128.0f;
constexpr float kCornerShare = 56.0f / 128.0f;

// Each level is drawn when a quad first samples it, so that the window's first frame waits only
// for the sizes it shows.
class SpriteSet {
public:
    class Sprite {
    public:
        Sprite(SpriteShape drawn, SDL_Renderer* renderer, bool keepPixels);

        SpriteShape shape;
        SpriteFit fit;

        // The smallest level with at least `texels` across, or the largest; nullptr when its
        // texture cannot be made, and then the quad is a plain fill.
        SDL_Texture* levelFor(float texels) const;
        // Its pixels; none when they are not kept.
        Texels texelsFor(float texels) const;

    private:
        using Texture = std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>;
        // Square, smallest first, so a small quad samples one close to its size.
        struct Level {
            int size;
            Texture texture{nullptr, &SDL_DestroyTexture};
            bool uploaded = false;        // or tried to be, so a failure is not retried each frame
            std::vector<uint8_t> pixels;  // for painting without SDL, when kept
        };
        static size_t levelIndex(float texels);
        const std::vector<uint8_t>& pixelsOf(Level& level) const;

        SDL_Renderer* renderer_;
        bool keepPixels_;
        mutable std::vector<Level> levels_;  // drawn on first use
    };

    // `keepPixels` keeps a copy of every level's pixels beside its texture, which only a frame
    // painted in software reads; an accelerated renderer's frames need the textures alone.
    explicit SpriteSet(SDL_Renderer* renderer, bool keepPixels = true);
    // nullptr for a name we do not draw: the quad becomes a plain fill.
    const Sprite* find(std::string_view name) const;

private:
    std::vector<std::pair<std::string_view, Sprite>> sprites_;
};

}  // namespace rs
