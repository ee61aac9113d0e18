// Textures of the pictures the game makes at run time, uploaded on first use and kept while the
// picture lives.
#pragma once

#include <SDL.h>

#include <map>
#include <memory>

#include "platform/picture.h"

namespace rs {

class PictureTextures {
public:
    explicit PictureTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    // The picture's texture; null when it cannot be made.
    SDL_Texture* texture(const PicturePtr& picture);
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::weak_ptr<const Picture> picture;  // expired: the address may now be another's
        std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture{nullptr,
                                                                            &SDL_DestroyTexture};
    };
    void forgetExpired();

    SDL_Renderer* renderer_;
    std::map<const Picture*, Entry> textures_;
};

}  // namespace rs
