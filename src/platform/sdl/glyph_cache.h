// Text through SDL2_ttf: each glyph of each pixel size is rendered once into an atlas page, and
// texts are laid out (UTF-8, alignment, word wrap) as blits of those cached glyphs.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/draw_list.h"
#include "platform/span_canvas.h"

namespace rs {

class Log;

// Decodes UTF-8; a malformed sequence becomes U+FFFD and decoding goes on after it.
void decodeUtf8(std::string_view text, std::vector<char32_t>& out);

struct Glyph {
    int page = -1;      // atlas page, or -1 for a glyph with no ink (a space)
    SDL_Rect source{};  // the ink in the page
    int offsetX = 0;    // from the pen position
    int offsetY = 0;    // from the line's top
    int advance = 0;
};

struct PlacedGlyph {
    int page;
    SDL_Rect source;
    float x, y;  // the ink's top left on screen
};

class GlyphCache {
public:
    struct Face {
        std::unique_ptr<TTF_Font, decltype(&TTF_CloseFont)> font{nullptr, &TTF_CloseFont};
        int pixelSize = 0;
        int height = 0;
        int lineSkip = 0;
    };

    static constexpr int kPageSize = 1024;

    // Loads the font file at `fontPath`; nullptr when the path is "" or (after a warning) the file
    // cannot be used, and then the game simply draws no text. `keepPixels` keeps a copy of each
    // page beside its texture, which only a frame painted in software reads.
    static std::unique_ptr<GlyphCache> load(SDL_Renderer* renderer, const std::string& fontPath,
                                            Log& log, bool keepPixels = true);
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // nullptr when the font cannot be opened at that size.
    const Face* face(int pixelSize);
    const Glyph& glyph(const Face& face, char32_t c);
    int kerning(const Face& face, char32_t left, char32_t right);
    SDL_Texture* page(int index) const { return pages_[size_t(index)].texture.get(); }
    // The page's pixels; none when they are not kept.
    Texels pageTexels(int index) const {
        return {kPageSize, kPageSize, pages_[size_t(index)].pixels.data(), false};
    }

    // Appends the glyphs of `text` placed in `rect` (both in pixels). Lines break at '\n' and, when
    // a line would be wider than the rect, at the last space or else inside the word.
    void layout(std::string_view text, const ScreenRect& rect, float pixelSize, TextAlign align,
                std::vector<PlacedGlyph>& out);

private:
    struct Page {
        std::unique_ptr<SDL_Texture, decltype(&SDL_DestroyTexture)> texture{nullptr,
                                                                            &SDL_DestroyTexture};
        std::vector<uint8_t> pixels;  // the texture's, for painting without SDL, when kept
        int penX = 0, penY = 0, rowHeight = 0;
    };
    struct Line {
        size_t begin, end;
        int width;
    };

    GlyphCache(SDL_Renderer* renderer, std::vector<uint8_t> fontBytes, bool keepPixels);
    Glyph renderGlyph(const Face& face, char32_t c);
    bool reserve(int w, int h, SDL_Rect& where);
    bool addPage();
    void breakLines(const Face& face, float maxWidth);
    void addLine(const Face& face, size_t begin, size_t end);
    int measure(const Face& face, size_t begin, size_t end);

    SDL_Renderer* renderer_;
    bool keepPixels_;
    std::vector<uint8_t> fontBytes_;  // fonts read from here, so it outlives them
    std::unordered_map<int, Face> faces_;
    std::unordered_map<uint64_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
    std::vector<Page> pages_;
    std::vector<uint8_t> upload_;
    std::vector<char32_t> codepoints_;
    std::vector<Line> lines_;
};

}  // namespace rs
