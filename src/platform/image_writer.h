// Writes screenshots as PNG or BMP files with no image library behind them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rs {

// `rgba` holds w*h pixels, 4 bytes each (R, G, B, A), rows top to bottom. Both return false when
// the size does not match the pixels or the file cannot be written.
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);
// BMP has no use for alpha here: pixels are stored as 24-bit colour.
bool writeBmp(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

// The checksums PNG and zlib ask for; `crc32` can be chained by passing the previous result.
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t previous = 0);
uint32_t adler32(std::span<const uint8_t> bytes, uint32_t previous = 1);

}  // namespace rs
