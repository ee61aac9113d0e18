// Showing a depot sprite on an image.
#include "depot/depot_sprite.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

void showSprite(Image& image, const DepotSprite& look) {
    image.sprite = look.sprite;
    image.color = look.color;
    image.picture = look.picture;
    if (!look.pictureName.empty())
        if (Engine* engine = image.object().engine())
            image.picture = engine->pictures().get(look.pictureName);
}

}  // namespace rs
