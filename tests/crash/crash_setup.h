// What every part of the crash test shares: the programs, the scratch directory, the seed, and
// the game started again after a kill.
#pragma once

#include <string>
#include <vector>

#include "child_runs.h"

namespace rs::crash {

struct Setup {
    std::string game;  // the railstop program
    std::string shim;  // the kill shim, preloaded into it
    std::string dir;   // scratch space, emptied first
    unsigned seed = 1;
    int jobs = 6;  // games run at once
    // XDG_CONFIG_HOME=... for every game: no services.conf of the user's is read.
    std::string configSetting() const { return "XDG_CONFIG_HOME=" + dir + "/config"; }
};

// The game started again on the save a kill left, for a moment.
struct Restart {
    Outcome outcome;
    bool complained = false;              // it told the player the save was damaged or moved
    bool repaired = false;                // it mended values that disagreed with each other
    std::vector<std::string> movedAside;  // files beside the store named *.broken-*
};
// `store` is named with --store, or else it is the default save of XDG_DATA_HOME=`dataHome`.
Restart restartGame(const Setup& setup, const std::string& store, const std::string& dataHome = "");

}  // namespace rs::crash
