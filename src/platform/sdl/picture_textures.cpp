// Uploading run-time pictures as textures.
#include "platform/sdl/picture_textures.h"

namespace rs {

void PictureTextures::forgetExpired() {
    for (auto it = textures_.begin(); it != textures_.end();)
        it = it->second.picture.expired() ? textures_.erase(it) : std::next(it);
}

// Entries are keyed by address, so a hit counts only while its weak pointer is alive; otherwise a
// new picture at a reused address would show the old one's texture.
SDL_Texture* PictureTextures::texture(const PicturePtr& picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
    auto it = textures_.find(picture.get());
    if (it != textures_.end() && !it->second.picture.expired()) return it->second.texture.get();
    // Sweeping waits until 64 entries have gathered; living pictures are kept, so the map can grow
    // past that.
    if (textures_.size() >= 64) forgetExpired();
    SDL_Texture* made =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                          picture->width, picture->height);
    if (!made) return nullptr;
    SDL_UpdateTexture(made, nullptr, picture->rgba.data(), picture->width * 4);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    // This may be an expired entry for the same address, whose old texture the reset destroys.
    Entry& entry = textures_[picture.get()];
    entry.picture = picture;
    entry.texture.reset(made);
    return made;
}

}  // namespace rs
