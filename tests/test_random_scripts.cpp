// The real program driven by scripts drawn at random from a seed: taps, presses and drags on and
// off the screen, with odd numbers among them, keys, waits, the autoplayer switched on and off
// and the scenes its taps lead to. Whatever the script does, the game ends it cleanly: under the
// sanitizer build this finds any tap that looks at an object gone at the end of a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

#include "platform/random.h"
#include "run_binary.h"

namespace rs {
namespace {

using testing::ProgramRun;
using testing::runRailstop;
using testing::scratchDirectory;

// What a script may name: buttons and texts of every scene, the run's tap area, depot tiles.
const char* const kNames[] = {
    "Button Play",
    "Button Depot",
    "Button Shop",
    "Button Upgrade",
    "Button Setting",
    "Button coins",
    "Button video",
    "Button turn off the lost panel",
    "Button Back",
    "Button Buy",
    "Button Buy Train",
    "Button Buy Station",
    "Button Color",
    "Button Ok (Panel Tip)",
    "Text Money",
    "Text Score",
    "@DorVorn",
    "@ControllerCellCreateTrain#0",
    "@ControllerCellCreateTrain#3",
    "@CellShop#1",
    "Nothing Of That Name",
};

const char* const kScenes[] = {"Menu", "Game", "Create Train", "Shop"};

class ScriptWriter {
public:
    explicit ScriptWriter(std::uint64_t seed) : random_(seed) {}

    std::string script(int commands) {
        std::string out;
        for (int i = 0; i < commands; ++i) out += command() + "\n";
        return out;
    }

private:
    int pick(int count) { return random_.range(0, count); }
    bool chance(int percent) { return pick(100) < percent; }
    // A coordinate on the 540 by 960 screen or a little off it; now and then one far out.
    std::string coordinate(float size) {
        if (chance(4)) {
            static const char* const kOdd[] = {"-1e300", "1e300", "1e12",   "-1e12",
                                               "0",      "-0.5",  "3.4e38", "16777217"};
            return kOdd[pick(8)];
        }
        return number(random_.range(-0.1f * size, 1.1f * size));
    }
    static std::string number(float value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(value));
        return buffer;
    }
    std::string point() { return coordinate(540) + " " + coordinate(960); }
    std::string name() {
        const int count = static_cast<int>(std::size(kNames));
        return std::string("\"") + kNames[pick(count)] + "\"";
    }

    // Presses one after the other, each looking for what is under it before its frame: a look
    // between every two frames, whatever the frames just removed.
    std::string burst() {
        std::string out = "press-at " + point();
        for (int n = random_.range(4, 40); n > 0; --n)
            out += chance(15) ? "\nrelease" : "\npress-at " + point();
        return out;
    }

    std::string command() {
        switch (pick(18)) {
            case 16:
            case 17:
                return burst();
            case 0:
            case 1:
                return "frames " + std::to_string(random_.range(1, chance(20) ? 400 : 40));
            case 2:
                return "wait " + number(random_.range(0.0f, chance(10) ? 15.0f : 1.5f));
            case 3:
            case 4:
            case 5:
                return "tap-at " + point();
            case 6:
                return "tap " + name();
            case 7:
                return "press " + name();
            case 8:
                return "press-at " + point();
            case 9:
                return "release";
            case 10:
                return "drag " + point() + " " + point() + " " +
                       number(random_.range(0.0f, chance(10) ? 5.0f : 1.5f));
            case 11: {
                static const char* const kKeys[] = {"key back", "keydown back", "keyup back"};
                return kKeys[pick(3)];
            }
            case 12:
                return chance(60) ? "autoplay on" : "autoplay off";
            case 13:
                return "print scene";
            case 14:
                return "print text " + name();
            default:
                return "print pos " + name();
        }
    }

    Random random_;
};

// Whether the program ended the script as a script ends, without a sanitizer's report.
::testing::AssertionResult endedCleanly(const ProgramRun& run, const std::string& script) {
    bool reported = false;
    for (const std::string& line : run.lines)
        if (line.find("AddressSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos ||
            line.find("LeakSanitizer") != std::string::npos)
            reported = true;
    if (run.status == 0 && !reported) return ::testing::AssertionSuccess();
    auto failure = ::testing::AssertionFailure() << "status " << run.status << "\n";
    for (const std::string& line : run.lines) failure << line << "\n";
    return failure << "the script:\n" << script;
}

ProgramRun play(const std::string& options, std::uint64_t seed, const std::string& script) {
    std::string dir = scratchDirectory();
    return runRailstop("--headless --date 2026-03-14T10:00 --seed " + std::to_string(seed) + " " +
                           options + " --store '" + dir + "/save.db'",
                       script);
}

class RandomScriptTest : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(RandomScriptTest, TheGameEndsTheScriptCleanly) {
    std::uint64_t seed = GetParam();
    std::string script = ScriptWriter(seed).script(80);
    // Frames without a fixed step come at every frame rate but 50, most often at high ones.
    static const char* const kRates[] = {"60", "144", "30", "60", "1000"};
    std::string options = "--fps " + std::string(kRates[seed % std::size(kRates)]) + " --scene '" +
                          kScenes[seed / 5 % std::size(kScenes)] + "'";
    EXPECT_TRUE(endedCleanly(play(options, seed, script), script))
        << "seed " << seed << ", " << options;
}

// A start in each scene at several frame rates; 105 (a run at 60 frames a second) and 161 (the
// menu at 144) each press right after the frame that brought the train back from a run into the
// menu, whose sweep freed it.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomScriptTest,
                         ::testing::Values<std::uint64_t>(1, 7, 14, 18, 105, 161));

// The first script found to tap something freed: the train back from a run, removed by the
// menu that it came into, was still in the trigger contacts until the next frame.
TEST(RandomScriptTest, TheTapsThatFirstFoundAGoneCollider) {
    const std::string script =
        "frames 300\n"
        "tap-at 441.4 1026.2\n"
        "tap-at 465.5 -19.0\n"
        "keyup back\n"
        "wait 0.561\n"
        "frames 39\n"
        "tap \"Text Money\"\n"
        "drag 213 52 215 805 0.39\n"
        "tap-at 369.9 724.9\n"
        "tap-at 732.0 1592.0\n"
        "wait 1.204\n"
        "tap \"Button coins\"\n"
        "tap-at 524.5 1835.8\n"
        "tap-at 403.4 1119.6\n"
        "press \"Text Score\"\n"
        "tap-at 1123.0 808.3\n"
        "tap-at 704.5 144.5\n"
        "wait 1.264\n"
        "autoplay on\n"
        "tap-at 130.5 325.9\n"
        "drag 481 864 240 680 1.52\n"
        "release\n"
        "tap-at 888.4 1801.5\n"
        "drag -1e300 1647 0 1398 5\n"
        "autoplay off\n"
        "wait 14.707\n"
        "key back\n"
        "tap-at 1045.4 1369.2\n"
        "frames 300\n"
        "drag 236 759 363 788 1.33\n"
        "frames 39\n"
        "tap \"Text Money\"\n";
    EXPECT_TRUE(endedCleanly(play("", 659, script), script));
}

}  // namespace
}  // namespace rs
