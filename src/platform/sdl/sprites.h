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

class SpriteSet {
public:
    struct Sprite {
        SpriteShape shape;
        SpriteFit fit;
        // Square textures, smallest first, so a small quad samples one close to its size.
        std::vector<std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)>> levels;
        std::vector<int> sizes;
        // Each level's, for painting without SDL; empty when the set was made without copies.
        std::vector<std::vector<uint8_t>> pixels;

        // The smallest level with at least `texels` across, or the largest.
        SDL_Texture* levelFor(float texels) const { return levels[levelIndex(texels)].get(); }
        // Its pixels; none when they were not kept.
        Texels texelsFor(float texels) const;

    private:
        size_t levelIndex(float texels) const;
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
