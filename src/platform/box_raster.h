// Draws boxes into an RGBA image in software, with a depth buffer: pictures made without a window.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/draw_list.h"

namespace rs {

struct RasterOptions {
    int width = 128, height = 128;
    Mat4 viewProjection;                  // world to clip space; depth -1..1 or 0..1, nearer lower
    Vec3 lightDirection{0.4f, -1, 0.3f};  // the way the light travels, as in a frame
    int supersample = 3;                  // samples per pixel along each side, for smooth edges
};

// Each box flat-shaded like the window draws it (half ambient, half from the light), over a
// transparent background. Returns width * height RGBA pixels with straight alpha, rows top to
// bottom; empty when the size is not positive.
std::vector<uint8_t> rasterizeBoxes(const std::vector<DrawBox>& boxes,
                                    const RasterOptions& options);

}  // namespace rs
