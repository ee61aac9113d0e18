// Scripted sessions that do each player action, killed before every system call that can change
// the save, each kill checked against the boundaries of the same session played in memory.
#pragma once

#include <string>
#include <vector>

#include "crash_setup.h"

namespace rs::crash {

struct SweepSettings {
    std::vector<std::string> sessions;  // by name; empty: all
    int passes = 1;                     // each session played with this many seeds, from --seed
    int every = 1;                      // kill before every N-th call only (a quicker look)
    std::string show;                   // a session whose reference is printed instead
};

// The sessions' names, in the order they play.
std::vector<std::string> sessionNames();

// Runs the sweep and prints the table of kills and findings by action; returns the findings.
int actionSweep(const Setup& setup, const SweepSettings& settings);

}  // namespace rs::crash
