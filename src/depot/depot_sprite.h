// What a depot image shows: a named sprite tinted by a colour, or a model's picture.
#pragma once

#include <string>

#include "platform/draw_list.h"
#include "platform/picture.h"

namespace rs {

class Image;

struct DepotSprite {
    std::string sprite;  // a named procedural sprite ("panel", "circle", ...); empty: a plain fill
    Color color{1, 1, 1, 1};
    PicturePtr picture;       // when set, shown instead of the sprite
    std::string pictureName;  // or one of the engine's pictures, drawn when first shown
};

// A named sprite tinted by `color`.
inline DepotSprite tintedSprite(std::string sprite, Color color) {
    DepotSprite look;
    look.sprite = std::move(sprite);
    look.color = color;
    return look;
}

// Makes the image show `look`.
void showSprite(Image& image, const DepotSprite& look);

}  // namespace rs
