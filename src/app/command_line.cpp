// Turns the railstop command line into Options, with one-line errors that name the culprit.
#include "app/options.h"

#include "platform/date_time.h"
#include "platform/decimal_text.h"
#include "platform/offline_services.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace rs {
namespace {

// Walks the arguments once and looks each name up in one constexpr table, whose entry holds the
// function that checks and stores the value. These apply functions only answer yes or no;
// applyArgument words the message, so bad values read alike. The first error ends the walk, and
// parseCommandLine then returns default options beside the error, not a half-filled set. helpText
// prints from the same table. parseDateTime sits outside the unnamed namespace because GameHost
// calls it again on the stored date text.
constexpr int kMinFps = 1, kMaxFps = 1000;
constexpr int kMinWindowSide = 64, kMaxWindowSide = 8192;

// Stores one option's value; returns false when the value is unusable. Flags get an empty value.
using ApplyValue = bool (*)(Options&, std::string_view);

// An empty valueName does more than shape the help: applyArgument then refuses "=value" and leaves
// the next argument alone.
struct OptionSpec {
    std::string_view name;       // "--fps"
    std::string_view shortName;  // "" or "-h"
    std::string_view valueName;  // empty for a flag
    std::string_view help;
    ApplyValue apply;
};

template <typename Number>
std::optional<Number> parseNumber(std::string_view text) {
    if (text.empty()) return std::nullopt;
    Number value{};
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "60fps" yields 60 with stop at the
    // "f"; comparing stop with end turns that away. A number too big for the type comes back as a
    // failure, not as a wrapped value.
    auto [stop, failure] = std::from_chars(text.data(), end, value);
    if (failure != std::errc{} || stop != end) return std::nullopt;
    return value;
}

// Both bounds are allowed: with 1 and 1000, "1000" passes and "1001" does not. Text that is no
// number gives the same empty result.
std::optional<int> parseIntInRange(std::string_view text, int low, int high) {
    auto value = parseNumber<int>(text);
    if (!value || *value < low || *value > high) return std::nullopt;
    return value;
}

// The member pointer is a template argument, so each flag gets a plain function of its own that
// fits ApplyValue and can sit in a constexpr table.
template <bool Options::*Flag>
bool setFlag(Options& options, std::string_view) {
    options.*Flag = true;
    return true;
}

template <std::string Options::*Field>
bool setText(Options& options, std::string_view value) {
    // Makes "--scene=" an error instead of quietly the same as leaving the option out.
    if (value.empty()) return false;
    options.*Field = std::string(value);
    return true;
}

bool applySeed(Options& options, std::string_view value) {
    // from_chars refuses a sign on unsigned types, so "-1" cannot wrap round to a huge seed.
    auto seed = parseNumber<std::uint32_t>(value);
    if (!seed) return false;
    options.seed = *seed;
    return true;
}

bool applyFps(Options& options, std::string_view value) {
    auto fps = parseIntInRange(value, kMinFps, kMaxFps);
    if (!fps) return false;
    options.fps = *fps;
    return true;
}

bool applyDate(Options& options, std::string_view value) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // The five numbers serve only as a check and are dropped; the text itself is stored and parsed
    // again when the game is assembled.
    if (!parseDateTime(value, year, month, day, hour, minute)) return false;
    options.date = std::string(value);
    return true;
}

bool applyWindow(Options& options, std::string_view value) {
    // Splits at the first x of either case: "800x600" gives 800 and 600. In "800x600x2" the height
    // text is "600x2", which parseNumber refuses.
    auto cross = value.find_first_of("xX");
    if (cross == std::string_view::npos) return false;
    auto width = parseIntInRange(value.substr(0, cross), kMinWindowSide, kMaxWindowSide);
    auto height = parseIntInRange(value.substr(cross + 1), kMinWindowSide, kMaxWindowSide);
    if (!width || !height) return false;
    options.windowWidth = *width;
    options.windowHeight = *height;
    return true;
}

bool isPictureFile(std::string_view value) {
    // path::extension() is empty for a bare ".png", which would be a hidden file with no name.
    std::string extension = std::filesystem::path(value).extension().string();
    // Lowers ASCII letters by hand, so "SHOT.PNG" passes whatever the locale.
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".png" || extension == ".bmp";
}

bool applyScreenshot(Options& options, std::string_view value) {
    if (!isPictureFile(value)) return false;
    options.screenshot = std::string(value);
    return true;
}

bool applyAt(Options& options, std::string_view value) {
    auto seconds = parseDecimal(value);
    // signbit also turns away "-0", which reads as a typo rather than a time.
    if (!seconds || !std::isfinite(*seconds) || std::signbit(*seconds)) return false;
    options.at = *seconds;
    return true;
}

bool applyAutoplayMiss(Options& options, std::string_view value) {
    auto every = parseIntInRange(value, 0, 1000000);
    if (!every) return false;
    options.autoplayMiss = *every;
    return true;
}

bool applyAutoplayContinue(Options& options, std::string_view value) {
    if (value != "coins" && value != "video" && value != "close") return false;
    options.autoplayContinue = std::string(value);
    return true;
}

// "SIGMA_MS" or "SIGMA_MS,BIAS_MS": each from -1000 to 1000 ms, the scatter not below 0.
bool applyAutoplaySkill(Options& options, std::string_view value) {
    // Without a comma, find returns npos and substr takes the whole text, so the sizes match and
    // the bias stays 0. "40,-15" gives a scatter of 40 and a bias of -15.
    std::string_view sigmaText = value.substr(0, value.find(','));
    auto sigma = parseDecimal(sigmaText);
    std::optional<double> bias = 0.0;
    if (sigmaText.size() < value.size()) bias = parseDecimal(value.substr(sigmaText.size() + 1));
    // The isfinite tests are needed beside the ranges: every ordering comparison with a NaN is
    // false, so it would slip past the limits.
    if (!sigma || !bias || !std::isfinite(*sigma) || !std::isfinite(*bias) || *sigma < 0 ||
        *sigma > 1000 || std::abs(*bias) > 1000)
        return false;
    options.autoplaySigmaMs = *sigma;
    options.autoplayBiasMs = *bias;
    return true;
}

bool applyServiceFaults(Options& options, std::string_view value) {
    // A throwaway result, parsed to check the list. The detailed error text is dropped too, since
    // applyArgument reports the bad value in its own words.
    ServiceFaults faults;
    std::string error;
    if (!parseServiceFaults(value, faults, error)) return false;
    options.serviceFaults = std::string(value);
    return true;
}

// The one list of options: parsing and the help text both read it, so they cannot drift apart.
constexpr std::array kOptions{
    OptionSpec{"--headless", "", "", "run without a window or sound", setFlag<&Options::headless>},
    OptionSpec{"--script", "", "FILE", "read driver commands from FILE ('-': standard input)",
               setText<&Options::script>},
    OptionSpec{"--scene", "", "NAME", "start in the scene NAME (default Menu)",
               setText<&Options::scene>},
    OptionSpec{"--store", "", "PATH", "keep progress in the store at PATH",
               setText<&Options::store>},
    OptionSpec{"--seed", "", "N", "seed the random numbers with N (0..4294967295)", applySeed},
    OptionSpec{"--fps", "", "N", "frames per second, 1..1000 (default 60)", applyFps},
    OptionSpec{"--date", "", "YYYY-MM-DD[THH:MM]", "pretend the clock shows this local time",
               applyDate},
    OptionSpec{"--window", "", "WxH", "window size, each side 64..8192 (default 540x960)",
               applyWindow},
    OptionSpec{"--fullscreen", "", "", "start full screen", setFlag<&Options::fullscreen>},
    OptionSpec{"--mute", "", "", "start with the sound off", setFlag<&Options::mute>},
    OptionSpec{"--screenshot", "", "FILE", "save the screen to FILE (.png or .bmp); needs --at",
               applyScreenshot},
    OptionSpec{"--at", "", "SECONDS", "quit at this game time, taking any screenshot", applyAt},
    OptionSpec{"--autoplay", "", "", "let the game do the tapping", setFlag<&Options::autoplay>},
    OptionSpec{"--autoplay-miss", "", "N", "autoplay lets every N-th stop fail (0: never)",
               applyAutoplayMiss},
    OptionSpec{"--autoplay-continue", "", "coins|video|close",
               "what autoplay chooses after a lost stop (default coins)", applyAutoplayContinue},
    OptionSpec{"--autoplay-skill", "", "SIGMA_MS[,BIAS_MS]",
               "autoplay taps as a newcomer: late by BIAS_MS, scattered by SIGMA_MS, and spends "
               "its coins",
               applyAutoplaySkill},
    OptionSpec{"--service-faults", "", "LIST",
               "make the offline services fail: games-unavailable, signin-fails, "
               "leaderboard-fails, ads-init-fails, ad-load-fails, ad-skipped, ad-fails",
               applyServiceFaults},
    OptionSpec{"--version", "", "", "print the version and quit", setFlag<&Options::version>},
    OptionSpec{"--help", "-h", "", "print this help and quit", setFlag<&Options::help>},
};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        // The empty test matters: most rows have no short name, so an empty argument would
        // otherwise match the first of them and switch on --headless.
        if (name == spec.name || (!spec.shortName.empty() && name == spec.shortName)) {
            return &spec;
        }
    }
    return nullptr;
}

// An argument can hold a newline; the error must stay on one line whatever the user typed.
std::string quoted(std::string_view text) {
    std::string out = "'";
    // Where char is signed, the bytes of a UTF-8 letter are negative and would count as below
    // 0x20; the cast keeps them as typed.
    for (char c : text) out += (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) ? '?' : c;
    return out + "'";
}

std::string failure(std::string_view what) {
    return "railstop: " + std::string(what) + " (see railstop --help)";
}

// A following "--something" or a known option means the value was forgotten, not that the user
// wants a scene called "--mute"; "-" and "-1" still arrive as values and are judged there.
bool looksLikeOption(std::string_view arg) {
    // The table lookup is there for "-h", which the "--" test does not catch.
    return arg.starts_with("--") || findOption(arg) != nullptr;
}

// Applies args[index] (and its value, advancing index past it); returns an error or "".
std::string applyArgument(const std::vector<std::string>& args, std::size_t& index,
                          Options& options) {
    std::string_view arg = args[index];
    std::string_view name = arg;
    std::optional<std::string_view> value;
    // Only the first "=" splits, so "--script=a=b" has the value "a=b". A single-dash "-h=1" is
    // not split and ends up as an unknown argument.
    if (auto equals = arg.find('='); arg.starts_with("--") && equals != std::string_view::npos) {
        name = arg.substr(0, equals);
        value = arg.substr(equals + 1);
    }
    const OptionSpec* spec = findOption(name);
    if (spec == nullptr) {
        // Only picks the wording: "foo" and a lone "-" are unexpected, "-x" is unknown. The
        // message quotes the whole argument, with any "=value".
        bool positional = !arg.starts_with("-") || arg == "-";
        return failure((positional ? "unexpected argument " : "unknown argument ") + quoted(arg));
    }
    if (spec->valueName.empty()) {
        // Tests whether a value was given, not whether it has text, so "--mute=" is refused as
        // well.
        if (value) return failure(std::string(spec->name) + " takes no value");
        spec->apply(options, "");
        return "";
    }
    if (!value) {
        // Only a value in a separate argument is judged this way. Writing "--scene=--mute" skips
        // the test and is the way to pass a value that looks like an option.
        if (index + 1 >= args.size() || looksLikeOption(args[index + 1])) {
            return failure("missing value for " + std::string(spec->name));
        }
        // Moves the caller's index onto the value, and the loop's own increment then steps past
        // it: for "--fps 30" at 0 and 1, the next argument read is 2.
        value = args[++index];
    }
    if (!spec->apply(options, *value)) {
        return failure("bad value " + quoted(*value) + " for " + std::string(spec->name));
    }
    return "";
}

// Exactly `text.size()` decimal digits: no sign, no spaces, so "2026-+1-05" cannot slip through.
std::optional<int> parseDigits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Cannot overflow, as callers pass slices of two or four digits; longer text would need a
        // check here.
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

bool parseDateTime(std::string_view text, int& year, int& month, int& day, int& hour, int& minute) {
    constexpr std::size_t kDateLength = 10, kDateTimeLength = 16;
    // The length is settled before any character is indexed, so the fixed positions below are
    // always inside the text. "2026-01-05" has 10 characters and "2026-01-05T09:30" has 16.
    bool hasTime = text.size() == kDateTimeLength;
    if (text.size() != kDateLength && !hasTime) return false;
    if (text[4] != '-' || text[7] != '-') return false;
    if (hasTime && (text[10] != 'T' || text[13] != ':')) return false;
    auto y = parseDigits(text.substr(0, 4));
    auto mo = parseDigits(text.substr(5, 2));
    auto d = parseDigits(text.substr(8, 2));
    // A date without a time means midnight.
    auto h = hasTime ? parseDigits(text.substr(11, 2)) : 0;
    auto mi = hasTime ? parseDigits(text.substr(14, 2)) : 0;
    if (!y || !mo || !d || !h || !mi) return false;
    // The month is tested before daysInMonth is called, so that function is never asked about
    // month 0 or 13.
    if (*y < 1 || *mo < 1 || *mo > 12 || *d < 1 || *d > daysInMonth(*y, *mo)) return false;
    if (*h > 23 || *mi > 59) return false;
    // Written only once everything has passed, so after a false return the caller's variables are
    // as they were.
    year = *y, month = *mo, day = *d, hour = *h, minute = *mi;
    return true;
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult result;
    // A repeated option simply overwrites: "--fps 30 --fps 60" leaves 60.
    for (std::size_t index = 0; index < args.size() && result.error.empty(); ++index) {
        result.error = applyArgument(args, index, result.options);
    }
    // Has to wait until the loop is over, since --at may stand before or after --screenshot.
    if (result.error.empty() && !result.options.screenshot.empty() && !result.options.at) {
        result.error = failure("--screenshot needs --at SECONDS");
    }
    // Everything read before the error goes too, even a --help earlier on the line.
    if (!result.error.empty()) result.options = Options{};
    return result;
}

std::string helpText() {
    constexpr std::size_t kColumn = 28;
    std::string text =
        "Usage: railstop [options]\n"
        "A casual train game: tap to brake and stop the train inside the platform's zone.\n"
        "\n"
        "Options (--option VALUE and --option=VALUE both work):\n";
    for (const OptionSpec& spec : kOptions) {
        std::string left = "  ";
        if (!spec.shortName.empty()) left.append(spec.shortName).append(", ");
        left.append(spec.name);
        if (!spec.valueName.empty()) left.append(" ").append(spec.valueName);
        // A long option name gets its text on the next line, so the help column stays straight
        // (and help2man, which makes the manual page from this text, reads it as one option).
        if (left.size() + 2 > kColumn) {
            // At least two spaces must separate the columns, so 26 characters is the most that
            // fits. "--date YYYY-MM-DD[THH:MM]" with its indent takes 27 and gets its own line,
            // while "--scene NAME" takes 14 and is padded.
            text += left + "\n";
            // Emptied so that the resize below yields 28 spaces, which puts the description in the
            // usual column.
            left.clear();
        }
        left.resize(kColumn, ' ');
        text += left + std::string(spec.help) + "\n";
    }
    return text;
}

}  // namespace rs
