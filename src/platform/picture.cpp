// Pictures made at run time and the library that keeps them.
#include "platform/picture.h"

namespace rs {

// Wraps pixel bytes as shared pictures and looks pictures up by name, calling the maker only on a
// miss.
PicturePtr makePicture(int width, int height, std::vector<uint8_t> rgba) {
    // Four bytes per pixel, so 2 by 3 needs exactly 24.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    auto picture = std::make_shared<Picture>();
    picture->width = width;
    picture->height = height;
    picture->rgba = std::move(rgba);
    return picture;
}

PicturePtr PictureLibrary::get(std::string_view name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    if (!maker_) return nullptr;
    PicturePtr made = maker_(name);
    // A null result is not kept, so the next request for that name calls the maker again.
    if (made) pictures_.emplace(std::string(name), made);
    return made;
}

}  // namespace rs
