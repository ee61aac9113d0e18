// Where the window's layout puts the ink of a text of the display list, with the game's font.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/draw_list.h"
#include "platform/sdl/glyph_cache.h"

namespace rs::testing {

struct InkBounds {
    bool inked = false;
    float left = 0, right = 0, top = 0, bottom = 0;  // window pixels
    float lowestTop = 0;  // of a glyph's ink: more than a line below `top` on a second line
    int lineSkip = 0;     // of the face the text was set in
    bool oneLine() const { return lowestTop - top < float(lineSkip); }
    // Inside `rect`, give or take the pixel that layout rounds to.
    bool within(const ScreenRect& rect) const {
        constexpr float kSlack = 2;  // a glyph's ink may start a pixel left of its pen
        return left >= rect.x - kSlack && right <= rect.x + rect.w + kSlack &&
               top >= rect.y - kSlack && bottom <= rect.y + rect.h + kSlack;
    }
};

inline InkBounds inkOf(GlyphCache& cache, const DrawText& text) {
    InkBounds ink;
    std::vector<PlacedGlyph> glyphs;
    cache.layout(text.text, text.rect, text.pixelSize, text.align, glyphs);
    const GlyphCache::Face* face = cache.face(int(std::lround(text.pixelSize)));
    if (glyphs.empty() || !face) return ink;
    ink.inked = true;
    ink.lineSkip = face->lineSkip;
    ink.left = ink.top = 1e9f;
    ink.right = ink.bottom = ink.lowestTop = -1e9f;
    for (const PlacedGlyph& g : glyphs) {
        ink.left = std::min(ink.left, g.x);
        ink.top = std::min(ink.top, g.y);
        ink.lowestTop = std::max(ink.lowestTop, g.y);
        ink.right = std::max(ink.right, g.x + float(g.source.w));
        ink.bottom = std::max(ink.bottom, g.y + float(g.source.h));
    }
    return ink;
}

}  // namespace rs::testing
