// Tests for the railstop command line: accepted forms, rejected forms and the date check.
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

// Every field in one line, so a failed comparison shows exactly which option came out wrong.
std::string describe(const Options& o) {
    // Flags print as 0 or 1 and an unset optional as none, so a seed of 0 reads differently from
    // no seed. An option added to Options needs a place here too, or the comparisons below cannot
    // see it.
    std::ostringstream out;
    out << "headless=" << o.headless << " script=" << o.script << " scene=" << o.scene
        << " store=" << o.store << " seed=" << (o.seed ? std::to_string(*o.seed) : "none")
        << " fps=" << o.fps << " date=" << o.date << " window=" << o.windowWidth << "x"
        << o.windowHeight << " fullscreen=" << o.fullscreen << " mute=" << o.mute
        << " screenshot=" << o.screenshot << " at=" << (o.at ? std::to_string(*o.at) : "none")
        << " autoplay=" << o.autoplay
        << " skill=" << (o.autoplaySigmaMs ? std::to_string(*o.autoplaySigmaMs) : "none") << ","
        << o.autoplayBiasMs << " help=" << o.help << " version=" << o.version;
    return out.str();
}

// One accepted command line and its effect. Writing expect as a change to the defaults keeps a row
// down to the options it is about.
struct GoodLine {
    std::vector<std::string> args;
    std::function<void(Options&)> expect;  // turns the defaults into what args should give
};

class GoodCommandLine : public testing::TestWithParam<GoodLine> {};

TEST_P(GoodCommandLine, GivesTheExpectedOptions) {
    const GoodLine& line = GetParam();
    ParseResult result = parseCommandLine(line.args);
    // Starts as the defaults, so options that args should leave alone are checked too: a --mute
    // that also set headless would fail.
    Options expected;
    line.expect(expected);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(describe(result.options), describe(expected));
}

// The rows sit on the edges of what is accepted: 1 and 1000 for --fps, 64 and 8192 for a window
// side, 0 and 4294967295 (the largest 32-bit unsigned number) for --seed. A value may be the next
// argument or follow an equals sign, and the first such sign splits, so --store=/tmp/a=b.db gives
// /tmp/a=b.db. --screenshot and --at work in either order.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, GoodCommandLine,
    testing::Values(
        GoodLine{{}, [](Options&) {}},
        GoodLine{{"--headless", "--fullscreen", "--mute", "--autoplay"},
                 [](Options& o) { o.headless = o.fullscreen = o.mute = o.autoplay = true; }},
        GoodLine{{"--help"}, [](Options& o) { o.help = true; }},
        GoodLine{{"-h"}, [](Options& o) { o.help = true; }},
        GoodLine{{"--version"}, [](Options& o) { o.version = true; }},
        GoodLine{{"--script", "-"}, [](Options& o) { o.script = "-"; }},
        GoodLine{{"--script=run.txt"}, [](Options& o) { o.script = "run.txt"; }},
        GoodLine{{"--scene", "Depot"}, [](Options& o) { o.scene = "Depot"; }},
        GoodLine{{"--store=/tmp/a=b.db"}, [](Options& o) { o.store = "/tmp/a=b.db"; }},
        GoodLine{{"--seed", "0"}, [](Options& o) { o.seed = 0u; }},
        GoodLine{{"--seed=4294967295"}, [](Options& o) { o.seed = 4294967295u; }},
        GoodLine{{"--fps", "1"}, [](Options& o) { o.fps = 1; }},
        GoodLine{{"--fps=1000"}, [](Options& o) { o.fps = 1000; }},
        GoodLine{{"--date", "2024-02-29"}, [](Options& o) { o.date = "2024-02-29"; }},
        GoodLine{{"--date=2026-12-31T23:59"}, [](Options& o) { o.date = "2026-12-31T23:59"; }},
        GoodLine{{"--window", "64x8192"},
                 [](Options& o) { o.windowWidth = 64, o.windowHeight = 8192; }},
        GoodLine{{"--window=800X600"},
                 [](Options& o) { o.windowWidth = 800, o.windowHeight = 600; }},
        GoodLine{{"--screenshot", "shot.PNG", "--at", "0"},
                 [](Options& o) { o.screenshot = "shot.PNG", o.at = 0.0; }},
        GoodLine{{"--at=2.5", "--screenshot=out/a.bmp"},
                 [](Options& o) { o.screenshot = "out/a.bmp", o.at = 2.5; }},
        GoodLine{{"--headless", "--at", "60"}, [](Options& o) { o.headless = true, o.at = 60.0; }},
        GoodLine{{"--autoplay-skill", "60"}, [](Options& o) { o.autoplaySigmaMs = 60.0; }},
        GoodLine{{"--autoplay-skill=30,40"},
                 [](Options& o) { o.autoplaySigmaMs = 30.0, o.autoplayBiasMs = 40; }},
        GoodLine{{"--autoplay-skill", "0,-25.5"},
                 [](Options& o) { o.autoplaySigmaMs = 0.0, o.autoplayBiasMs = -25.5; }},
        // The last of a repeated option wins, as with most tools.
        GoodLine{{"--fps", "30", "--fps", "120"}, [](Options& o) { o.fps = 120; }}));

// One refused command line. The culprit may be a fragment of the message, so a row need not repeat
// the whole wording.
struct BadLine {
    std::vector<std::string> args;
    std::string culprit;  // what the error must mention
};

class BadCommandLine : public testing::TestWithParam<BadLine> {};

// Holds the refusals to one shape: the program's name first, the hint to --help last, and no line
// break. A new kind of error has to keep it.
TEST_P(BadCommandLine, GivesOneLineNamingTheArgumentAndKeepsDefaults) {
    const BadLine& line = GetParam();
    ParseResult result = parseCommandLine(line.args);
    EXPECT_NE(result.error.find(line.culprit), std::string::npos) << result.error;
    EXPECT_TRUE(result.error.starts_with("railstop: ")) << result.error;
    EXPECT_TRUE(result.error.ends_with("(see railstop --help)")) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    // Options read before the fault must not leak out: in the last row --headless is fine by
    // itself, yet headless has to come back as its default.
    EXPECT_EQ(describe(result.options), describe(Options{}));
}

// Many rows lie one step beyond an accepted value: 0 and 1001 for --fps, 4294967296 for --seed, 63
// and 8193 for a window side. After --scene, the words --mute and -h count as a missing value,
// while -5 after --fps is taken as a value and then refused, so the messages differ. A
// --screenshot name needs an accepted ending and something before it, hence shots/.png fails.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BadCommandLine,
    testing::Values(
        BadLine{{"--foo"}, "unknown argument '--foo'"}, BadLine{{"--foo=3"}, "'--foo=3'"},
        BadLine{{"-x"}, "'-x'"}, BadLine{{"-h=1"}, "'-h=1'"},
        BadLine{{"game.txt"}, "unexpected argument 'game.txt'"}, BadLine{{"-"}, "'-'"},
        BadLine{{"--headless=yes"}, "--headless takes no value"},
        BadLine{{"--fps"}, "missing value for --fps"},
        BadLine{{"--scene", "--mute"}, "missing value for --scene"},
        BadLine{{"--scene", "-h"}, "missing value for --scene"},
        BadLine{{"--scene="}, "bad value '' for --scene"}, BadLine{{"--script="}, "--script"},
        BadLine{{"--store="}, "--store"}, BadLine{{"--fps", "abc"}, "bad value 'abc' for --fps"},
        BadLine{{"--fps", "60fps"}, "'60fps' for --fps"}, BadLine{{"--fps", "0"}, "'0' for --fps"},
        BadLine{{"--fps", "1001"}, "'1001' for --fps"}, BadLine{{"--fps", "-5"}, "'-5' for --fps"},
        BadLine{{"--fps", " 60"}, "' 60' for --fps"},
        BadLine{{"--fps", "99999999999999999999"}, "for --fps"},
        BadLine{{"--seed", "-1"}, "'-1' for --seed"}, BadLine{{"--seed", "+1"}, "'+1' for --seed"},
        BadLine{{"--seed", "4294967296"}, "'4294967296' for --seed"},
        BadLine{{"--seed", "1.5"}, "'1.5' for --seed"},
        BadLine{{"--autoplay-skill", "-1"}, "'-1' for --autoplay-skill"},
        BadLine{{"--autoplay-skill", "60,"}, "'60,' for --autoplay-skill"},
        BadLine{{"--autoplay-skill", "60,40,5"}, "for --autoplay-skill"},
        BadLine{{"--autoplay-skill", "1001"}, "for --autoplay-skill"},
        BadLine{{"--autoplay-skill", "nan"}, "for --autoplay-skill"},
        BadLine{{"--date", "2026-02-29"}, "'2026-02-29' for --date"},
        BadLine{{"--date=2026-01-01T24:00"}, "for --date"},
        BadLine{{"--window", "540"}, "'540' for --window"},
        BadLine{{"--window", "63x960"}, "'63x960' for --window"},
        BadLine{{"--window", "540x8193"}, "for --window"},
        BadLine{{"--window", "540x960x2"}, "for --window"},
        BadLine{{"--window", "x960"}, "for --window"},
        BadLine{{"--screenshot", "a.jpg", "--at", "1"}, "'a.jpg' for --screenshot"},
        BadLine{{"--screenshot", "shots/.png", "--at", "1"}, "for --screenshot"},
        BadLine{{"--screenshot", "png", "--at", "1"}, "for --screenshot"},
        BadLine{{"--screenshot", "a.png"}, "--screenshot needs --at"},
        BadLine{{"--at", "-1"}, "'-1' for --at"}, BadLine{{"--at", "-0"}, "for --at"},
        BadLine{{"--at", "inf"}, "'inf' for --at"}, BadLine{{"--at", "nan"}, "'nan' for --at"},
        BadLine{{"--at", "1e999"}, "for --at"}, BadLine{{"--at", "3s"}, "'3s' for --at"},
        // A typed newline must not break the error across lines.
        BadLine{{"--scene", "ok", "--b\nad"}, "'--b?ad'"},
        // The first fault is the one reported, even after good options.
        BadLine{{"--headless", "--fps", "x", "--bogus"}, "'x' for --fps"}));

// A date text and the five numbers it should be read as, in the order parseDateTime takes its
// outputs.
struct DateCase {
    std::string text;
    std::vector<int> fields;  // year, month, day, hour, minute
};

class GoodDateTime : public testing::TestWithParam<DateCase> {};

TEST_P(GoodDateTime, GivesItsFields) {
    // No accepted date contains -1, so a field that was never set shows up in the comparison. That
    // includes the hour and minute of a text without a time, which must come back as 0.
    int year = -1, month = -1, day = -1, hour = -1, minute = -1;
    EXPECT_TRUE(parseDateTime(GetParam().text, year, month, day, hour, minute));
    EXPECT_EQ(std::vector<int>({year, month, day, hour, minute}), GetParam().fields);
}

// The year 2000 has a 29 February because it divides by 400. The years 1 and 9999 are the ends of
// what four digits can hold once year 0 is refused.
INSTANTIATE_TEST_SUITE_P(CommandLine, GoodDateTime,
                         testing::Values(DateCase{"2026-03-14", {2026, 3, 14, 0, 0}},
                                         DateCase{"2026-03-14T07:05", {2026, 3, 14, 7, 5}},
                                         DateCase{"2024-02-29", {2024, 2, 29, 0, 0}},
                                         DateCase{"2000-02-29", {2000, 2, 29, 0, 0}},
                                         DateCase{"2026-02-28T00:00", {2026, 2, 28, 0, 0}},
                                         DateCase{"2026-04-30T23:59", {2026, 4, 30, 23, 59}},
                                         DateCase{"0001-01-01", {1, 1, 1, 0, 0}},
                                         DateCase{"9999-12-31", {9999, 12, 31, 0, 0}}));

class BadDateTime : public testing::TestWithParam<std::string> {};

TEST_P(BadDateTime, IsRefusedAndLeavesTheFieldsAlone) {
    // The driver's "set date" keeps its old date when a new one is refused.
    int year = -1, month = -1, day = -1, hour = -1, minute = -1;
    EXPECT_FALSE(parseDateTime(GetParam(), year, month, day, hour, minute));
    // Catches a parser that writes the year before it finds a bad month, even though it returned
    // false as it should.
    EXPECT_EQ(std::vector<int>({year, month, day, hour, minute}),
              std::vector<int>({-1, -1, -1, -1, -1}));
}

// Some rows name days that do not exist, such as 29 February 1900, a year that divides by 100 but
// not by 400. Others have the wrong shape: a one-digit hour, a lowercase t, seconds, a fifth digit
// in the year. In 2026-+1-01 the month has the right width, so a number parser that takes a sign
// is not enough.
INSTANTIATE_TEST_SUITE_P(CommandLine, BadDateTime,
                         testing::Values("2026-02-29", "1900-02-29", "2026-04-31", "2026-01-32",
                                         "2026-00-10", "2026-13-01", "2026-01-00", "0000-01-01",
                                         "2026-01-01T24:00", "2026-01-01T23:60", "2026-01-01T7:05",
                                         "2026-01-01 07:05", "2026-01-01t07:05", "2026-1-01",
                                         "2026-+1-01", "2026/01/01", "2026-01-01T",
                                         "2026-01-01T07:05:00", "12026-01-01", ""));

// The line break and two spaces required before a name keep a mention inside another option's text
// from counting. The space or line break after it stops --autoplay from being found in
// --autoplay-skill. The list is written by hand, so a new option must be added to it.
TEST(HelpText, ListsEveryOptionOnItsOwnLine) {
    std::string help = helpText();
    for (std::string option :
         {"--headless", "--script FILE", "--scene NAME", "--store PATH", "--seed N", "--fps N",
          "--date YYYY-MM-DD[THH:MM]", "--window WxH", "--fullscreen", "--mute",
          "--screenshot FILE", "--at SECONDS", "--autoplay", "--version", "-h, --help"}) {
        // A name too long for the column has its text on the next line.
        bool ownLine =
            help.find("\n  " + option + " ") != std::string::npos ||
            help.find("\n  " + option + "\n" + std::string(28, ' ')) != std::string::npos;
        EXPECT_TRUE(ownLine) << option;
    }
}

}  // namespace
}  // namespace rs
