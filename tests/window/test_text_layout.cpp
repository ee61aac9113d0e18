// Text as the window draws it: UTF-8 decoding, line breaking, alignment and the glyph atlas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/glyph_cache.h"
#include "software_target.h"

namespace rs {
namespace {

// Returns a string rather than the vector so that tests can compare it with U"" literals and cut
// views out of it by character index.
std::u32string decoded(std::string_view text) {
    std::vector<char32_t> out;
    decodeUtf8(text, out);
    return {out.begin(), out.end()};
}

TEST(DecodeUtf8, DecodesEveryLengthAndReplacesEachBrokenSequenceOnce) {
    struct Case {
        const char* name;
        // Raw input bytes. A hex escape swallows every hex digit after it, so a letter placed
        // right behind one must not be a to f; the cases use x and z.
        std::string bytes;
        // The number of U+FFFD marks is part of the rule. A byte that cannot lead a sequence is
        // replaced by itself, so F5 80 80 80 gives four. A sequence of the right form with a
        // forbidden value, such as E0 80 AF, gives one in all. A sequence cut short also gives
        // one, and the character that cut it survives.
        std::u32string text;
    } cases[] = {
        {"ascii", "Ab 1", U"Ab 1"},
        {"two bytes", "Новая", U"Новая"},
        {"three bytes", "€", U"€"},
        {"four bytes", "\xF0\x9F\x9A\x82", U"\U0001F682"},
        {"last code point", "\xF4\x8F\xBF\xBF", U"\U0010FFFF"},
        {"byte that starts nothing", "a\xFFz", U"a\uFFFDz"},
        {"stray continuation", "a\x80z", U"a\uFFFDz"},
        {"lead byte past the last plane", "\xF5\x80\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut short before a letter", "\xE2\x82x", U"\uFFFDx"},
        {"cut short at the end", "a\xE2\x82", U"a\uFFFD"},
        {"lead byte alone at the end", "a\xD0", U"a\uFFFD"},
        {"overlong two bytes", "\xC0\xAF", U"\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", U"\uFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", U"\uFFFD"},
        {"surrogate", "\xED\xA0\x80", U"\uFFFD"},
        {"beyond the last code point", "\xF4\x90\x80\x80", U"\uFFFD"},
        {"empty", "", U""},
    };
    for (const Case& c : cases) EXPECT_EQ(decoded(c.bytes), c.text) << c.name;
}

class TextLayoutTest : public testing::GlyphCacheTest {
protected:
    // Starts from an empty vector on each call because layout appends to what it is given.
    std::vector<PlacedGlyph> lay(std::string_view text, const ScreenRect& rect,
                                 TextAlign align = TextAlign::UpperLeft, float size = 20) {
        std::vector<PlacedGlyph> out;
        cache->layout(text, rect, size, align, out);
        return out;
    }

    const GlyphCache::Face& face(int size) {
        const GlyphCache::Face* f = cache->face(size);
        EXPECT_NE(f, nullptr);
        return *f;
    }

    // Pen travel over a run of text, kerning included: what a line must fit into.
    int advance(std::u32string_view text, int size) {
        // Kerning belongs to a pair, so none is added before the first character, while the last
        // one counts with its full advance. "To" measures advance(T) + kerning(T, o) + advance(o).
        const GlyphCache::Face& f = face(size);
        int width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            if (i > 0) width += cache->kerning(f, text[i - 1], text[i]);
            width += cache->glyph(f, text[i]).advance;
        }
        return width;
    }

    // Where layout put each inked character of `text`: which line, and the pen position its
    // ink was placed from.
    struct Placed {
        size_t index;  // into the decoded text
        // Counted from the line of the first inked character, not from the top of the rect, so
        // blank lines at the start of a text would not show in it.
        int line;
        // The glyph's own ink offsets are taken off again, which makes letters of different shapes
        // on one line share the same lineTop.
        float penX, lineTop;
    };
    // Walks the text and the layout's output side by side. This relies on glyphs coming out in
    // text order, one for each character that has ink, and a mismatch in either direction is
    // reported as a failure.
    std::vector<Placed> placedCharacters(std::string_view text, const ScreenRect& rect,
                                         TextAlign align = TextAlign::UpperLeft, int size = 20) {
        std::u32string chars = decoded(text);
        auto glyphs = lay(text, rect, align, float(size));
        const GlyphCache::Face& f = face(size);
        std::vector<Placed> placed;
        size_t g = 0;
        for (size_t i = 0; i < chars.size(); ++i) {
            const Glyph& glyph = cache->glyph(f, chars[i]);
            // A negative page marks a character without ink, such as a space. Layout emits nothing
            // for it, so g must not advance.
            if (glyph.page < 0) continue;
            // Stops before reading past the end when layout placed fewer glyphs than the text has
            // inked characters.
            if (g == glyphs.size()) {
                ADD_FAILURE() << "no glyph placed for character " << i;
                return placed;
            }
            const PlacedGlyph& p = glyphs[g++];
            EXPECT_EQ(p.source.x, glyph.source.x) << "character " << i << " drawn as another";
            EXPECT_EQ(p.source.y, glyph.source.y) << "character " << i << " drawn as another";
            // The line stays 0 for now; it is worked out below, once the first character's lineTop
            // is known.
            placed.push_back({i, 0, p.x - float(glyph.offsetX), p.y - float(glyph.offsetY)});
        }
        EXPECT_EQ(g, glyphs.size()) << "glyphs placed for nothing";
        for (Placed& p : placed) {
            float lines = (p.lineTop - placed.front().lineTop) / float(f.lineSkip);
            // Only whole multiples pass, so a line shifted by even part of a pixel is caught
            // before rounding hides it.
            EXPECT_EQ(lines, std::round(lines)) << "a line off the line spacing";
            p.line = int(std::lround(lines));
        }
        return placed;
    }
};

// Newlines are left out on purpose: the wrapping test treats them as forced breaks, apart from the
// spaces a line may wrap at.
bool isSpace(char32_t c) {
    return c == ' ' || c == '\t';
}

// Lines fill greedily: each takes words while they fit, breaks at its last space, and cuts into
// a word only when that word alone is wider than the line.
TEST_F(TextLayoutTest, LinesBreakAtTheLastSpaceThatFitsElseInsideTheWord) {
    struct Case {
        const char* text;
        float width;
        // Ties the width to the font's real measures instead of a guessed number. U"Pick up" with
        // 0 makes a line exactly that wide, and U"ЖЖЖ" with -2 makes one where three such letters
        // no longer fit.
        std::u32string widthOf = {};  // when set, the width is this run's plus `width`
    } cases[] = {
        {"Pick up passengers at every stop and keep the timetable", 200},
        {"Железнодорожный", 60},
        {"Go Железнодорожный vokzal", 60},
        {"wide  gaps   between    words", 90},
        {"Pick up\npassengers at every stop and keep the timetable", 200},
        // Exactly full before a space: the space must not push the last word down.
        {"Pick up passengers", 0, U"Pick up"},
        // After the break at the space, what there is of the long word is still too wide.
        {"i ЖЖЖЖЖЖЖ", -2, U"ЖЖЖ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const float width = c.widthOf.empty() ? c.width : float(advance(c.widthOf, 20)) + c.width;
        const ScreenRect rect{10, 40, width, 300};
        // Layout tolerates a small excess from rounding, so the same half pixel is allowed here.
        // Advances are whole numbers, so nothing a full pixel too wide slips through.
        const float limit = width + 0.5f;
        std::u32string chars = decoded(c.text);
        auto placed = placedCharacters(c.text, rect);
        ASSERT_FALSE(placed.empty());

        // Each line as the span of the text from its first to its last inked character.
        struct Span {
            size_t first, last;
        };
        std::vector<Span> lines;
        for (const Placed& p : placed) {
            // Lines must come in order. A number equal to the count opens the next line, and a
            // greater one would mean an empty line that none of these texts has.
            ASSERT_LE(size_t(p.line), lines.size()) << "a line skipped";
            if (size_t(p.line) == lines.size())
                lines.push_back({p.index, p.index});
            else
                lines.back().last = p.index;
            EXPECT_GE(p.penX, rect.x - 0.5f);
        }
        // Guards the test itself: a text that stayed on one line would skip all the break checks
        // below.
        EXPECT_GE(lines.size(), 2u);
        for (size_t n = 0; n < lines.size(); ++n) {
            // Spaces inside the line are included, but those after its last inked character are
            // not, so trailing spaces never make a line too wide.
            std::u32string_view line(chars.data() + lines[n].first,
                                     lines[n].last - lines[n].first + 1);
            EXPECT_LE(float(advance(line, 20)), limit) << "line " << n << " too wide";
            if (n + 1 == lines.size()) break;
            size_t next = lines[n + 1].first;
            // The characters between the last ink of this line and the first ink of the next. They
            // are empty when a word was cut, and a newline among them means the break was forced,
            // so how full the line is says nothing.
            std::u32string_view between(chars.data() + lines[n].last + 1, next - lines[n].last - 1);
            if (between.find(U'\n') != std::u32string_view::npos) continue;
            // A space just before the next line means the break fell between words. The line was
            // then filled greedily only if adding the gap and the whole next word would exceed the
            // limit.
            if (isSpace(chars[next - 1])) {
                size_t wordEnd = next;
                while (wordEnd < chars.size() && !isSpace(chars[wordEnd])) ++wordEnd;
                std::u32string_view withNextWord(chars.data() + lines[n].first,
                                                 wordEnd - lines[n].first);
                EXPECT_GT(float(advance(withNextWord, 20)), limit)
                    << "line " << n << " had room for the next word";
            } else {
                EXPECT_EQ(line.find_first_of(U" \t"), std::u32string_view::npos)
                    << "line " << n << " cut a word though it had a space to break at";
                // Here the next line starts with the very next character, so a view one longer
                // than this line takes in exactly that letter and stays inside the text.
                EXPECT_GT(float(advance({line.data(), line.size() + 1}, 20)), limit)
                    << "line " << n << " had room for another letter";
            }
        }
    }
}

// Pairs such as "To" sit closer than their advances; lines are measured the same way, so
// right-aligned text still ends at the edge.
TEST_F(TextLayoutTest, KerningIsAppliedAlikeToPlacingAndMeasuring) {
    const GlyphCache::Face& f = face(60);
    const int kern = cache->kerning(f, 'T', 'o');
    // Without a real kern, the checks below would pass even if layout ignored kerning.
    ASSERT_LT(kern, 0) << "the font should kern this pair";
    const ScreenRect rect{20, 20, 300, 100};

    auto left = placedCharacters("To", rect, TextAlign::UpperLeft, 60);
    ASSERT_EQ(left.size(), 2u);
    // Exact equality works because the offset is a whole number of pixels: the second pen position
    // is the first plus T's advance, drawn closer by the negative kern.
    EXPECT_EQ(left[1].penX - left[0].penX, float(cache->glyph(f, 'T').advance + kern));

    auto right = placedCharacters("To", rect, TextAlign::UpperRight, 60);
    ASSERT_EQ(right.size(), 2u);
    // The end of the last advance must meet the right edge at 20 + 300 = 320. If measuring left
    // the kern out, the line would count as wider than it is drawn and would stop short of the
    // edge by that amount.
    EXPECT_NEAR(right[1].penX + float(cache->glyph(f, 'o').advance), rect.x + rect.w, 0.5f);
}

TEST_F(TextLayoutTest, ANarrowOrZeroWidthDecidesWhetherTextWraps) {
    const char* text = "Pick up passengers at every stop";
    // Uses the line of the last inked character, so blank lines after it would not be counted.
    auto lineCount = [&](float width) {
        auto placed = placedCharacters(text, {0, 0, width, 100});
        return placed.empty() ? 0 : placed.back().line + 1;
    };
    // The text's own width as layout measures it. The cases below move around it: 0.4 less is
    // within the half pixel of tolerance, while 2 less is a real shortage and starts a second
    // line.
    const float exact = float(advance(decoded(text), 20));
    EXPECT_EQ(lineCount(0), 1) << "a rect with no width does not wrap";
    EXPECT_EQ(lineCount(exact), 1) << "text exactly as wide as its rect stays on one line";
    EXPECT_EQ(lineCount(exact - 0.4f), 1) << "rounding in the rect must not force a wrap";
    EXPECT_EQ(lineCount(exact - 2), 2);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndBlankLinesKeepTheirSpace) {
    const ScreenRect rect{0, 0, 400, 400};
    std::vector<int> lines;
    // Line numbers come from positions, so the empty line between "two" and "four" shows as a jump
    // from 1 to 3.
    for (const Placed& p : placedCharacters("one\ntwo\n\nfour", rect)) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{0, 0, 0, 1, 1, 1, 3, 3, 3, 3}));

    // A carriage return before the newline draws nothing and takes no room.
    auto plain = lay("one\ntwo", rect, TextAlign::MiddleCenter);
    // Centred both ways on purpose: a carriage return counted in the width would shift the first
    // line sideways, and one counted as a line would move the block up.
    auto crlf = lay("one\r\ntwo", rect, TextAlign::MiddleCenter);
    // Fatal because the loop indexes both results by the same i.
    ASSERT_EQ(crlf.size(), plain.size());
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(crlf[i].x, plain[i].x);
        EXPECT_EQ(crlf[i].y, plain[i].y);
    }

    // A trailing newline makes the block a line taller, so centring lifts the text.
    const int skip = face(20).lineSkip;
    // Both measurements read the first glyph of the same word, so its ink offset cancels out and
    // only the shift of the block remains.
    float alone = lay("one", rect, TextAlign::MiddleLeft).front().y;
    float withBlank = lay("one\n", rect, TextAlign::MiddleLeft).front().y;
    // The block grows by one lineSkip, and centring moves its top up by half of that. The
    // tolerance of 1 leaves room for rounding to whole pixels.
    EXPECT_NEAR(alone - withBlank, float(skip) * 0.5f, 1);
}

struct AlignCase {
    TextAlign align;
    // Also used as factors when the expected position is worked out: 0, 1 or 2 halves of the free
    // space go before the text.
    int column, row;  // 0 left or top, 1 centre, 2 right or bottom
};

// Takes the helpers from the layout fixture and adds GetParam, so the body below runs once for
// each alignment.
class TextAlignment : public TextLayoutTest, public ::testing::WithParamInterface<AlignCase> {};

// The block of lines sits in the rect by the alignment, and every line by itself along it: its
// trailing spaces do not count.
TEST_P(TextAlignment, PlacesTheBlockAndEachLine) {
    const AlignCase& c = GetParam();
    const ScreenRect rect{100, 100, 300, 200};
    const GlyphCache::Face& f = face(30);
    // The first line is measured without its three trailing spaces. If layout counted them, "Go"
    // would sit too far left when centred or aligned right.
    const std::u32string lineText[] = {U"Go", U"home"};
    // Two lines take one step of lineSkip plus the height of the last line, not two full steps.
    const float blockHeight = float(f.lineSkip + f.height);
    for (const Placed& p : placedCharacters("Go   \nhome", rect, c.align, 30)) {
        SCOPED_TRACE(::testing::Message() << "character " << p.index);
        // Fatal because the line number indexes the two entries of lineText.
        ASSERT_LT(p.line, 2);
        float width = float(advance(lineText[p.line], 30));
        // The indices of the first letter of each line in "Go   \nhome": G is 0, the spaces are 2
        // to 4, the newline is 5 and h is 6. Only there is the pen at the line's left end.
        if (p.index == 0 || p.index == 6) {
            float left = rect.x + (rect.w - width) * 0.5f * float(c.column);
            EXPECT_NEAR(p.penX, left, 1);
        }
        // The same split downwards, but with the height of the whole block, because the lines move
        // together; each one then adds its own multiple of lineSkip.
        float top = rect.y + (rect.h - blockHeight) * 0.5f * float(c.row);
        EXPECT_NEAR(p.lineTop, top + float(p.line * f.lineSkip), 1);
    }
}

// Builds the suffix of each test's name, such as MiddleRight for row 1 and column 2. GoogleTest
// needs these to be unique and free of spaces or dashes.
std::string alignName(const ::testing::TestParamInfo<AlignCase>& info) {
    const char* rows[] = {"Upper", "Middle", "Lower"};
    const char* columns[] = {"Left", "Center", "Right"};
    return std::string(rows[info.param.row]) + columns[info.param.column];
}

// Each entry pairs an alignment with the column and row it should mean, so an enumerator mapped to
// the wrong place fails under its own name.
INSTANTIATE_TEST_SUITE_P(AllNine, TextAlignment,
                         ::testing::Values(AlignCase{TextAlign::UpperLeft, 0, 0},
                                           AlignCase{TextAlign::UpperCenter, 1, 0},
                                           AlignCase{TextAlign::UpperRight, 2, 0},
                                           AlignCase{TextAlign::MiddleLeft, 0, 1},
                                           AlignCase{TextAlign::MiddleCenter, 1, 1},
                                           AlignCase{TextAlign::MiddleRight, 2, 1},
                                           AlignCase{TextAlign::LowerLeft, 0, 2},
                                           AlignCase{TextAlign::LowerCenter, 1, 2},
                                           AlignCase{TextAlign::LowerRight, 2, 2}),
                         alignName);

TEST_F(TextLayoutTest, NothingInkedPlacesNothingAndLayoutAppends) {
    for (const char* blank : {"", "   ", "\n\n", "\t \r\n"})
        EXPECT_TRUE(lay(blank, {0, 0, 100, 100}).empty()) << '"' << blank << '"';

    // The second layout call gets the vector that already holds the "a". Had it cleared the vector
    // first, 2 glyphs would remain instead of 3.
    std::vector<PlacedGlyph> out = lay("a", {0, 0, 100, 100});
    cache->layout("bc", {0, 0, 100, 100}, 20, TextAlign::UpperLeft, out);
    EXPECT_EQ(out.size(), 3u);
}

using Cell = std::tuple<int, int, int>;  // page, x, y

// The page and the corner in the atlas identify a rendered glyph, wherever on the screen it is
// placed.
Cell cellOf(const PlacedGlyph& g) {
    return {g.page, g.source.x, g.source.y};
}

TEST_F(TextLayoutTest, EachGlyphIsRenderedOnceForEachSize) {
    auto first = lay("Новая игра", {0, 0, 300, 50}, TextAlign::UpperLeft, 24);
    auto swapped = lay("игра Новая", {0, 0, 300, 50}, TextAlign::UpperLeft, 24);
    // Ten characters with one space leave nine glyphs. The indexing below depends on this count.
    ASSERT_EQ(first.size(), 9u);
    ASSERT_EQ(swapped.size(), 9u);
    for (size_t i = 0; i < 4; ++i) {
        // "игра" takes places 5 to 8 in the first text and 0 to 3 in the second. "Новая" takes 0
        // to 4 and 4 to 8, of which the loop compares the first four letters.
        EXPECT_EQ(cellOf(first[i + 5]), cellOf(swapped[i])) << "игра, letter " << i;
        EXPECT_EQ(cellOf(first[i]), cellOf(swapped[i + 4])) << "Новая, letter " << i;
    }
    // Reuse holds inside a single text as well: place 3 is the fourth letter of "Новая" and place
    // 8 the last of "игра".
    EXPECT_EQ(cellOf(first[3]), cellOf(first[8])) << "the two а";

    auto larger = lay("Новая игра", {0, 0, 300, 50}, TextAlign::UpperLeft, 36);
    ASSERT_EQ(larger.size(), 9u);
    // The size is part of what identifies a rendered glyph, so the same letter at 36 gets a cell
    // of its own instead of a stretched copy of the one at 24.
    EXPECT_NE(cellOf(larger[0]), cellOf(first[0]));
    EXPECT_GT(larger[0].source.h, first[0].source.h);
}

// Many large glyphs overflow the first page into a second; no two may share atlas texels, or
// one would draw with a piece of its neighbour.
TEST_F(TextLayoutTest, AtlasCellsNeverOverlapAcrossPages) {
    std::string alphabet;
    for (char c = 'A'; c <= 'Z'; ++c) alphabet += c;
    for (char c = 'a'; c <= 'z'; ++c) alphabet += c;
    for (char c = '0'; c <= '9'; ++c) alphabet += c;
    alphabet += "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";

    // Ordered by page first, so the last entry lies on the highest page in use. Two glyphs given
    // the same corner would collapse into one entry and show up in the count below.
    std::map<Cell, SDL_Rect> cells;
    for (int size : {150, 60}) {
        // A rect of zero width keeps the text from wrapping, though only the atlas cells matter
        // here, not the places on the screen.
        for (const PlacedGlyph& g : lay(alphabet, {0, 0, 0, 0}, TextAlign::UpperLeft, float(size)))
            cells[cellOf(g)] = g.source;
    }
    const size_t inked = decoded(alphabet).size();
    // The alphabet has 62 Latin letters and digits and 64 Cyrillic letters, so two sizes need 252
    // cells. Look-alikes such as Latin A and Cyrillic А are different characters and count
    // separately.
    ASSERT_EQ(cells.size(), 2 * inked) << "a glyph of one size shares a cell with another";
    EXPECT_GE(std::get<0>(cells.rbegin()->first), 1) << "the glyphs should need a second page";

    for (auto a = cells.begin(); a != cells.end(); ++a) {
        const SDL_Rect& r = a->second;
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= GlyphCache::kPageSize &&
                    r.y + r.h <= GlyphCache::kPageSize)
            << "cell off its page";
        // Starts after a, so each pair is compared once and no cell with itself.
        for (auto b = std::next(a); b != cells.end(); ++b) {
            // Cells on different pages may have the same coordinates, because they lie in
            // different textures.
            if (std::get<0>(a->first) != std::get<0>(b->first)) continue;
            // Growing one cell by a texel on every side turns a missing gap into an overlap. A
            // cell at x 10 that is 5 wide grows to cover 9 to 15, so a neighbour starting at 15
            // fails and one at 16 passes.
            SDL_Rect grown{r.x - 1, r.y - 1, r.w + 2, r.h + 2};  // one texel apart at least
            EXPECT_FALSE(SDL_HasIntersection(&grown, &b->second))
                << "cells at " << r.x << "," << r.y << " and " << b->second.x << "," << b->second.y
                << " on page " << std::get<0>(a->first);
        }
    }
}

TEST_F(TextLayoutTest, AHugeSizeIsCappedSoItsGlyphsStillFitAPage) {
    auto huge = lay("W", {0, 0, 0, 0}, TextAlign::UpperLeft, 5000);
    ASSERT_EQ(huge.size(), 1u);
    EXPECT_LE(huge[0].source.w, GlyphCache::kPageSize);
    // The cap must not sit too low either: the huge request still has to come out larger than an
    // honest size of 200.
    EXPECT_GT(huge[0].source.w, lay("W", {0, 0, 0, 0}, TextAlign::UpperLeft, 200)[0].source.w);
}

// Only painting in software reads a copy of the atlas; without one the page's texture must hold
// the same glyphs on the same cleared ground.
TEST(GlyphCacheCopies, APageReadsTheSameWithOrWithoutItsCopy) {
    // Declared before the caches so that the font library is still running when they are
    // destroyed.
    testing::TtfSession ttf;
    ASSERT_TRUE(ttf.ok()) << TTF_GetError();
    constexpr int kPage = GlyphCache::kPageSize;
    // As large as a page, so that copying the texture over the whole target maps each texel to one
    // pixel without scaling.
    testing::SoftwareTarget target{kPage, kPage};
    ASSERT_NE(target.renderer(), nullptr) << SDL_GetError();
    Log log;
    // Indexed by keep: entry 1 is read from the cache that has a copy, entry 0 from the one
    // without.
    std::vector<SDL_Color> pages[2];
    for (bool keep : {true, false}) {
        auto cache = GlyphCache::load(target.renderer(), testing::interfaceFont(), log, keep);
        ASSERT_NE(cache, nullptr);
        std::vector<PlacedGlyph> placed;
        cache->layout("Railstop: Новая игра 0123", {0, 0, 0, 0}, 60, TextAlign::UpperLeft, placed);
        ASSERT_FALSE(placed.empty());
        // An unusual background on purpose: any spot the page fails to overwrite would keep the 9s
        // and differ from the copy.
        SDL_SetRenderDrawColor(target.renderer(), 9, 9, 9, 9);
        SDL_RenderClear(target.renderer());
        // Without this, clear texels would let the background through and soft ones would mix with
        // it. With blending off, the target receives the texture's own colour and alpha.
        SDL_SetTextureBlendMode(cache->page(0), SDL_BLENDMODE_NONE);
        ASSERT_EQ(SDL_RenderCopy(target.renderer(), cache->page(0), nullptr, nullptr), 0);
        pages[keep] = target.read();
        Texels copy = cache->pageTexels(0);
        EXPECT_EQ(bool(copy), keep);
        if (copy) {
            // SDL_Color is four bytes in the order r, g, b, a, so the pixels read back can be
            // compared with the copy byte by byte.
            EXPECT_TRUE(std::equal(copy.rgba, copy.rgba + size_t(kPage) * kPage * 4,
                                   reinterpret_cast<const uint8_t*>(pages[keep].data())))
                << "the copy differs from its texture";
        }
    }
    // Two blank pages would also be equal, so some texels must have ink before the comparison
    // below means anything.
    auto inked = std::count_if(pages[0].begin(), pages[0].end(), [](SDL_Color c) { return c.a; });
    EXPECT_GT(inked, 0);
    // Both readings come from the same target, so they have the same number of pixels and one size
    // serves for both.
    EXPECT_EQ(0, std::memcmp(pages[0].data(), pages[1].data(), pages[0].size() * sizeof(SDL_Color)))
        << "the page's texture depends on whether it is copied";
}

}  // namespace
}  // namespace rs
