// PNG files through libpng's simplified API, which does the filtering and compression.
#include "platform/png_file.h"

#include <png.h>

#include "platform/user_files.h"

namespace rs {

namespace {

// Converts between RGBA buffers in memory and PNG files. Writing checks that the buffer holds
// exactly w by h pixels, then encodes into the stream that writeNamedFile hands to its callback,
// which answers with an empty string or the reason it failed. Reading takes the header first and
// the pixels second, as the buffer can be sized only once the header is known.
bool pixelsMatch(int w, int h, size_t bytes) {
    // Dividing first keeps an overflowing product from matching by chance; the product then
    // catches leftover bytes: 17 bytes pass as 2x2 in the division but are not 16.
    return w > 0 && h > 0 && bytes / 4 / size_t(w) == size_t(h) &&
           bytes == size_t(w) * size_t(h) * 4;
}

png_image rgbaImage(int w, int h) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    return image;
}

}  // namespace

std::string writePng(const std::string& path, int w, int h, std::span<const uint8_t> rgba) {
    if (!pixelsMatch(w, h, rgba.size())) {
        return std::to_string(rgba.size()) + " bytes are not " + std::to_string(w) + "x" +
               std::to_string(h) + " RGBA pixels";
    }
    return writeNamedFile(path, [&](std::FILE* stream) {
        png_image image = rgbaImage(w, h);
        if (png_image_write_to_stdio(&image, stream, 0, rgba.data(), 0, nullptr) != 0)
            return std::string();
        std::string why = image.message;
        png_image_free(&image);
        return why;
    });
}

std::optional<RgbaImage> readPng(const std::string& path, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&]() -> std::optional<RgbaImage> {
        if (error) *error = image.message;
        png_image_free(&image);
        return std::nullopt;
    };
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return fail();
    image.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) == 0) return fail();
    return out;
}

}  // namespace rs
