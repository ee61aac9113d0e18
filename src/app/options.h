// The railstop command line.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

struct Options {
    bool headless = false;
    std::string script;  // empty: none; "-": standard input
    std::string scene = "Menu";
    std::string store;  // empty: the default path in the user's data directory
    std::optional<unsigned> seed;
    int fps = 60;
    std::string date;  // "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM"; empty: the real local time
    int windowWidth = 540, windowHeight = 960;
    bool fullscreen = false;
    bool mute = false;
    std::string screenshot;
    std::optional<double> at;  // seconds of game time
    bool autoplay = false;
    int autoplayMiss = 0;                    // let every N-th stop fail; 0: never
    std::string autoplayContinue = "coins";  // after a lost stop: coins, video or close
    std::optional<double> autoplaySigmaMs;   // with a skill: the newcomer's tap scatter
    double autoplayBiasMs = 0;               // and how late its taps land on average
    std::string serviceFaults;               // comma-separated offline service faults
    bool help = false;
    bool version = false;
};

struct ParseResult {
    Options options;
    std::string error;  // empty on success: one line naming the bad argument
};

// `args` are the arguments after the program name. On error the options are the defaults.
ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string helpText();

// Reads "YYYY-MM-DD" or "YYYY-MM-DDTHH:MM" (hour and minute are 0 without the time part). Only
// real calendar dates pass; the outputs are left alone when it returns false.
bool parseDateTime(std::string_view text, int& year, int& month, int& day, int& hour, int& minute);

}  // namespace rs
