// PNG files through libpng: screenshots and icons out, and read back for checks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rs {

// w*h pixels, 4 bytes each (R, G, B, A), rows top to bottom.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Writes `rgba` as a compressed 8-bit RGBA PNG. Returns "" on success, else why it failed (a size
// that does not match the pixels, or libpng's own message); a failed write leaves no file behind.
// A new file is the user's alone (kUserFileMode).
std::string writePng(const std::string& path, int w, int h, std::span<const uint8_t> rgba);

// Reads any PNG as 8-bit RGBA; nullopt (and the reason in `error` when given) when it cannot.
std::optional<RgbaImage> readPng(const std::string& path, std::string* error = nullptr);

}  // namespace rs
