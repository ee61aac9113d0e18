// Glyph atlas and text layout on top of SDL2_ttf.
#include "platform/sdl/glyph_cache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log.h"

namespace rs {

namespace {

// Turns UTF-8 text into positioned rectangles of atlas textures. layout picks the face for a pixel
// size, decodes the text into codepoints_, breaks that into lines_ and appends a PlacedGlyph for
// each glyph that has pixels. Faces, glyphs and kerning pairs are made on first use and then
// cached per size. codepoints_, lines_ and upload_ are scratch buffers shared by the methods and
// overwritten as they go, so two layouts must not run at once on one cache. load adds the first
// page, which reserve relies on.
constexpr int kGlyphGap = 1;  // keeps neighbours in the atlas from bleeding into each other
// Bigger glyphs would not fit a page; nothing in the game is that large.
constexpr int kLargestPixelSize = 400;
constexpr char32_t kReplacement = 0xFFFD;

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Length of the sequence a lead byte starts, or 0 when it cannot start one.
int sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 could only start overlong forms, so decodeUtf8 has no overlong check for two
    // bytes.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool isContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

bool isSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

}  // namespace

void decodeUtf8(std::string_view text, std::vector<char32_t>& out) {
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int len = sequenceLength(lead);
        if (len == 0) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The shift leaves the lead byte's payload bits: E2 82 AC starts as 0x2, becomes 0x82,
        // then 0x20AC.
        char32_t c = len == 1 ? lead : char32_t(lead & (0x7F >> len));
        int taken = 1;
        // A sequence cut short by the end of the text is one malformed sequence, as it is when
        // cut short by any other byte.
        for (; taken < len && i + size_t(taken) < text.size() &&
               isContinuation(static_cast<unsigned char>(text[i + size_t(taken)]));
             ++taken)
            c = (c << 6) | (static_cast<unsigned char>(text[i + size_t(taken)]) & 0x3F);
        bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
        bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (taken < len || overlong || surrogate || c > 0x10FFFF) {
            out.push_back(kReplacement);
            // Skips only the bytes that belonged to the sequence, so the one that broke it is
            // decoded afresh: E2 82 41 gives one replacement and then 'A'.
            i += size_t(taken);
            continue;
        }
        out.push_back(c);
        i += size_t(len);
    }
}

std::unique_ptr<GlyphCache> GlyphCache::load(SDL_Renderer* renderer, const std::string& fontPath,
                                             Log& log, bool keepPixels) {
    if (fontPath.empty()) return nullptr;  // whoever looked for the font has said why
    std::vector<uint8_t> bytes = readFile(fontPath);
    if (bytes.empty()) {
        log.warning("cannot read the font " + fontPath + "; the game will draw no text");
        return nullptr;
    }
    std::unique_ptr<GlyphCache> cache(new GlyphCache(renderer, std::move(bytes), keepPixels));
    // Opening one face proves that the bytes are a usable font; the size itself is not special,
    // and the face stays cached.
    if (cache->face(16) && cache->addPage()) return cache;
    log.warning("cannot use the font " + fontPath + " (" + TTF_GetError() +
                "); the game will draw no text");
    return nullptr;
}

GlyphCache::GlyphCache(SDL_Renderer* renderer, std::vector<uint8_t> fontBytes, bool keepPixels)
    : renderer_(renderer), keepPixels_(keepPixels), fontBytes_(std::move(fontBytes)) {}

const GlyphCache::Face* GlyphCache::face(int pixelSize) {
    // Sizes out of range are drawn at the nearest allowed one, and the cache key is the clamped
    // size, so 500 and 400 share a face.
    pixelSize = std::clamp(pixelSize, 1, kLargestPixelSize);
    if (auto found = faces_.find(pixelSize); found != faces_.end()) return &found->second;
    // The stream reads fontBytes_ in place and the font goes on reading from it, so those bytes
    // must stay unchanged for as long as any face is open. The 1 passed below hands the stream to
    // SDL_ttf to close, even when opening fails.
    SDL_RWops* source = SDL_RWFromConstMem(fontBytes_.data(), int(fontBytes_.size()));
    Face opened;
    opened.font.reset(TTF_OpenFontRW(source, 1, pixelSize));
    if (!opened.font) return nullptr;
    opened.pixelSize = pixelSize;
    opened.height = TTF_FontHeight(opened.font.get());
    opened.lineSkip = TTF_FontLineSkip(opened.font.get());
    return &faces_.emplace(pixelSize, std::move(opened)).first->second;
}

const Glyph& GlyphCache::glyph(const Face& face, char32_t c) {
    uint64_t key = uint64_t(face.pixelSize) << 32 | c;
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
    // A glyph that could not be drawn is cached too, so it is not tried again on every layout.
    return glyphs_.emplace(key, renderGlyph(face, c)).first->second;
}

int GlyphCache::kerning(const Face& face, char32_t left, char32_t right) {
    // 21 bits hold any code point up to 0x10FFFF, so the two characters and the size above them
    // cannot overlap.
    uint64_t key = uint64_t(face.pixelSize) << 42 | uint64_t(left) << 21 | right;
    if (auto found = kerning_.find(key); found != kerning_.end()) return found->second;
    int k = TTF_GetFontKerningSizeGlyphs32(face.font.get(), left, right);
    return kerning_.emplace(key, k).first->second;
}

bool GlyphCache::addPage() {
    Page page;
    page.texture.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize));
    if (!page.texture) return false;
    if (keepPixels_) {
        // The copy starts as zeros and is uploaded whole, because a new texture's contents are
        // undefined; renderGlyph then keeps both in step.
        page.pixels.assign(size_t(kPageSize) * kPageSize * 4, 0);
        SDL_UpdateTexture(page.texture.get(), nullptr, page.pixels.data(), kPageSize * 4);
    } else {
        // Cleared a band at a time, so that no page-sized buffer is ever held for it.
        constexpr int kBand = 64;
        upload_.assign(size_t(kPageSize) * kBand * 4, 0);
        for (int y = 0; y < kPageSize; y += kBand) {
            SDL_Rect band{0, y, kPageSize, std::min(kBand, kPageSize - y)};
            SDL_UpdateTexture(page.texture.get(), &band, upload_.data(), kPageSize * 4);
        }
        upload_ = {};
    }
    SDL_SetTextureBlendMode(page.texture.get(), SDL_BLENDMODE_BLEND);
    // Glyphs are blitted at their own size on whole pixels, so nearest sampling keeps them crisp.
    SDL_SetTextureScaleMode(page.texture.get(), SDL_ScaleModeNearest);
    page.penX = page.penY = kGlyphGap;
    pages_.push_back(std::move(page));
    return true;
}

// Rows of glyphs, left to right; a full page starts the next one.
bool GlyphCache::reserve(int w, int h, SDL_Rect& where) {
    // A glyph that cannot fit even an empty page is refused here, before a page is added for it in
    // vain.
    if (w + 2 * kGlyphGap > kPageSize || h + 2 * kGlyphGap > kPageSize) return false;
    // Only the last page is ever filled, which is why renderGlyph can take the last page as the
    // one holding its rectangle.
    Page* page = &pages_.back();
    if (page->penX + w + kGlyphGap > kPageSize) {
        page->penX = kGlyphGap;
        page->penY += page->rowHeight + kGlyphGap;
        page->rowHeight = 0;
    }
    if (page->penY + h + kGlyphGap > kPageSize) {
        if (!addPage()) return false;
        page = &pages_.back();
    }
    where = {page->penX, page->penY, w, h};
    page->penX += w + kGlyphGap;
    page->rowHeight = std::max(page->rowHeight, h);
    return true;
}

Glyph GlyphCache::renderGlyph(const Face& face, char32_t c) {
    Glyph glyph;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
    // The advance is set before any early return, so a glyph without pixels still takes up its
    // width in a line.
    TTF_GlyphMetrics32(face.font.get(), c, &minX, &maxX, &minY, &maxY, &glyph.advance);
    if (c < 0x20 && c != '\t') glyph.advance = 0;  // a stray '\r' must not show as a box
    if (isSpace(c) || c < 0x20) return glyph;
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> rendered(
        TTF_RenderGlyph32_Blended(face.font.get(), c, SDL_Color{255, 255, 255, 255}),
        &SDL_FreeSurface);
    if (!rendered) return glyph;
    // In this format alpha is the top byte of each 32-bit value whatever the machine's byte order,
    // as alphaAt expects.
    std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> surface(
        SDL_ConvertSurfaceFormat(rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0), &SDL_FreeSurface);
    if (!surface || SDL_LockSurface(surface.get()) != 0) return glyph;

    auto alphaAt = [&](int x, int y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        return uint8_t(reinterpret_cast<const uint32_t*>(row)[x] >> 24);
    };
    // The box starts inside out and grows around the pixels with any alpha; right stays -1 when
    // there are none. Only this box goes into the atlas.
    int left = surface->w, right = -1, top = surface->h, bottom = -1;
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (alphaAt(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    SDL_Rect where{};
    // The space must be reserved before upload_ is filled, since adding a page may use that buffer
    // to clear the texture.
    if (right < 0 || !reserve(right - left + 1, bottom - top + 1, where)) {
        SDL_UnlockSurface(surface.get());
        return glyph;
    }
    // Every pixel is white and only alpha varies, so a glyph can take any colour when drawn.
    upload_.assign(size_t(where.w) * size_t(where.h) * 4, 255);
    for (int y = 0; y < where.h; ++y)
        for (int x = 0; x < where.w; ++x)
            upload_[(size_t(y) * size_t(where.w) + size_t(x)) * 4 + 3] = alphaAt(left + x, top + y);
    SDL_UnlockSurface(surface.get());
    SDL_UpdateTexture(page(int(pages_.size()) - 1), &where, upload_.data(), where.w * 4);
    std::vector<uint8_t>& kept = pages_.back().pixels;
    // kept is empty unless the cache keeps pixels, and then nothing is copied.
    for (int y = 0; y < where.h && !kept.empty(); ++y)
        std::copy_n(upload_.begin() + std::ptrdiff_t(y) * where.w * 4, where.w * 4,
                    kept.begin() + (std::ptrdiff_t(where.y + y) * kPageSize + where.x) * 4);

    glyph.page = int(pages_.size()) - 1;
    glyph.source = where;
    // SDL_ttf moves a glyph with a negative left bearing right by that much in its surface.
    glyph.offsetX = std::min(0, minX) + left;
    glyph.offsetY = top;
    return glyph;
}

// Kerning is counted only between characters inside the range, just as layout moves its pen, so
// the width matches what is placed.
int GlyphCache::measure(const Face& face, size_t begin, size_t end) {
    int width = 0;
    for (size_t i = begin; i < end; ++i) {
        if (i > begin) width += kerning(face, codepoints_[i - 1], codepoints_[i]);
        width += glyph(face, codepoints_[i]).advance;
    }
    return width;
}

// Trailing spaces are dropped so that centred and right-aligned lines sit by their visible text. A
// line of spaces alone becomes empty but still takes a row.
void GlyphCache::addLine(const Face& face, size_t begin, size_t end) {
    while (end > begin && isSpace(codepoints_[end - 1])) --end;
    lines_.push_back({begin, end, measure(face, begin, end)});
}

// Fills each line greedily, with width covering the characters from begin up to i. With advances
// of 10, no kerning and a maxWidth of 40, "aa bb" reaches 50 at the last 'b', so "aa" is closed at
// the space and "bb" starts the next line. A maxWidth of 0 or less breaks only at newlines.
void GlyphCache::breakLines(const Face& face, float maxWidth) {
    lines_.clear();
    const bool wrap = maxWidth > 0;
    const float limit = maxWidth + 0.5f;  // rounding in the caller's rect must not force a wrap
    constexpr size_t kNone = SIZE_MAX;
    size_t begin = 0, lastSpace = kNone;
    int width = 0;
    for (size_t i = 0; i < codepoints_.size(); ++i) {
        char32_t c = codepoints_[i];
        if (c == '\n') {
            addLine(face, begin, i);
            begin = i + 1;
            lastSpace = kNone;
            width = 0;
            continue;
        }
        auto stepTo = [&](size_t at) {
            int kern = at > begin ? kerning(face, codepoints_[at - 1], codepoints_[at]) : 0;
            return kern + glyph(face, codepoints_[at]).advance;
        };
        int step = stepTo(i);
        // Spaces may run past the limit, as addLine trims them. Requiring i > begin leaves at
        // least one character on a line, so even a limit narrower than a glyph makes progress.
        if (wrap && !isSpace(c) && i > begin && float(width + step) > limit) {
            // A space at the very start of the line is no place to break: it would give an empty
            // line.
            bool atSpace = lastSpace != kNone && lastSpace > begin;
            size_t end = atSpace ? lastSpace : i;
            addLine(face, begin, end);
            begin = atSpace ? lastSpace + 1 : i;
            lastSpace = kNone;
            // The characters after the space have moved to the new line, so their width is
            // measured again, and the step too, since i may now be first and have no kerning.
            width = measure(face, begin, i);
            step = stepTo(i);
            // The rest of the word may still not fit: then it breaks inside the word.
            if (i > begin && float(width + step) > limit) {
                addLine(face, begin, i);
                begin = i;
                width = 0;
                step = stepTo(i);
            }
        }
        if (isSpace(c)) lastSpace = i;
        width += step;
    }
    // Runs even when nothing follows the last newline, so "a\n" makes two lines.
    addLine(face, begin, codepoints_.size());
}

// Appends to out without clearing it, so several texts can be gathered in one list.
void GlyphCache::layout(std::string_view text, const ScreenRect& rect, float pixelSize,
                        TextAlign align, std::vector<PlacedGlyph>& out) {
    const Face* f = face(int(std::lround(pixelSize)));
    if (!f || text.empty()) return;
    decodeUtf8(text, codepoints_);
    breakLines(*f, rect.w);

    // The alignment's value is read as a cell of a 3 by 3 grid, and each index is the number of
    // halves of the spare space put before the text: 5 gives row 1 and column 2, centred
    // vertically and flush right.
    int row = int(align) / 3, column = int(align) % 3;
    // The last line counts its height, not the skip: three lines with skip 20 and height 18 take
    // 58. A block taller than the rect gives a negative spare and spills out evenly when centred.
    float blockHeight = float((int(lines_.size()) - 1) * f->lineSkip + f->height);
    float top = rect.y + (rect.h - blockHeight) * 0.5f * float(row);
    for (size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        int penX = int(std::lround(rect.x + (rect.w - float(line.width)) * 0.5f * float(column)));
        // The top is rounded once and whole skips are added, so lines stay evenly spaced.
        int lineTop = int(std::lround(top)) + int(n) * f->lineSkip;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) penX += kerning(*f, codepoints_[i - 1], codepoints_[i]);
            const Glyph& g = glyph(*f, codepoints_[i]);
            if (g.page >= 0)
                out.push_back(
                    {g.page, g.source, float(penX + g.offsetX), float(lineTop + g.offsetY)});
            penX += g.advance;
        }
    }
}

}  // namespace rs
