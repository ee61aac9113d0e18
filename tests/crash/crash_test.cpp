// The save's crash-safety check. It kills the game with SIGKILL (through the preloaded kill shim)
// and after every kill checks that the store passes PRAGMA integrity_check, that it holds a state
// the game meant to leave (the state at the end of a player action or of a frame, in the same
// session played in memory), and that the game starts on it again without moving anything aside.
//
// Two parts, both by default:
// - the action sweep: scripted sessions that do each player action, each killed before every
//   system call that can change the save, in turn; a table of kills and findings by action;
// - random rounds: autoplayed play on one save, killed at a random moment or before the N-th
//   store system call of a random kind.
//
//   railstop_crash_test --game PATH --shim PATH [--sessions all|none|NAME,NAME...] [--passes N]
//                       [--every N] [--rounds N] [--seed N] [--jobs N] [--dir DIR]
//                       [--show SESSION]
//
// Not part of the quick suite: scripts/crash-test builds and runs it.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "action_sessions.h"
#include "random_rounds.h"

namespace fs = std::filesystem;

namespace {

// The first match wins. A name given last, with no value after it, is ignored and the fallback
// used.
std::string argument(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return fallback;
}

std::vector<std::string> commaList(const std::string& text) {
    std::vector<std::string> items;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) items.push_back(item);
    return items;
}

constexpr const char* kUsage =
    "usage: railstop_crash_test --game PATH --shim PATH [--sessions all|none|NAME,...]\n"
    "       [--passes N] [--every N] [--rounds N] [--seed N] [--jobs N (1..6)] [--dir DIR]\n"
    "       [--show SESSION]\n";

}  // namespace

int main(int argc, char** argv) {
    rs::crash::Setup setup;
    setup.game = fs::absolute(argument(argc, argv, "--game", "")).string();
    setup.shim = fs::absolute(argument(argc, argv, "--shim", "")).string();
    setup.seed = static_cast<unsigned>(std::stoul(argument(argc, argv, "--seed", "1")));
    setup.jobs = std::clamp(std::stoi(argument(argc, argv, "--jobs", "6")), 1, 6);
    setup.dir = fs::absolute(argument(argc, argv, "--dir",
                                      (fs::temp_directory_path() / "railstop-crash-test").string()))
                    .string();
    const int rounds = std::stoi(argument(argc, argv, "--rounds", "300"));
    rs::crash::SweepSettings sweep;
    const std::string sessions = argument(argc, argv, "--sessions", "all");
    if (sessions != "all") sweep.sessions = commaList(sessions);
    // 22 seeds make some 10,000 kills outside the start-ups.
    sweep.passes = std::max(1, std::stoi(argument(argc, argv, "--passes", "22")));
    sweep.every = std::max(1, std::stoi(argument(argc, argv, "--every", "1")));
    sweep.show = argument(argc, argv, "--show", "");
    if (!fs::exists(setup.game) || !fs::exists(setup.shim)) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<std::string> known = rs::crash::sessionNames();
    for (const std::string& name : sweep.sessions)
        if (name != "none" && std::find(known.begin(), known.end(), name) == known.end()) {
            std::cerr << "no session '" << name << "'; the sessions are:";
            for (const std::string& k : known) std::cerr << ' ' << k;
            std::cerr << '\n' << kUsage;
            return 2;
        }
    fs::remove_all(setup.dir);
    fs::create_directories(setup.dir);

    int findings = 0;
    if (sessions != "none" || !sweep.show.empty()) findings += rs::crash::actionSweep(setup, sweep);
    if (!sweep.show.empty()) return 0;
    if (rounds > 0) findings += rs::crash::randomRounds(setup, rounds);
    std::cout << "crash test: " << findings << " findings\n";
    return findings == 0 ? 0 : 1;
}
