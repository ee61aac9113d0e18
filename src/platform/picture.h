// Images the game makes while it runs (a model's picture), shown by interface images.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height pixels, straight alpha, rows top to bottom
};
using PicturePtr = std::shared_ptr<const Picture>;

// A picture of those pixels; null when the size does not match them.
PicturePtr makePicture(int width, int height, std::vector<uint8_t> rgba);

// Pictures by name, made once and kept for the life of the engine (scenes come and go). A maker,
// when set, draws a picture the first time its name is asked for, so only what is shown is drawn.
class PictureLibrary {
public:
    using Maker = std::function<PicturePtr(std::string_view name)>;
    void setMaker(Maker maker) { maker_ = std::move(maker); }
    // The picture of that name, drawn now if the maker knows it; null when no one does.
    PicturePtr get(std::string_view name);
    void put(std::string name, PicturePtr picture) {
        pictures_[std::move(name)] = std::move(picture);
    }
    std::size_t size() const { return pictures_.size(); }

private:
    std::map<std::string, PicturePtr, std::less<>> pictures_;
    Maker maker_;
};

}  // namespace rs
