// Rounds of autoplayed play on one save, each killed at a random moment or before the N-th store
// system call of a random kind, each starting on what the kill before left.
#pragma once

#include "crash_setup.h"

namespace rs::crash {

// Plays `rounds` rounds; returns the number of findings.
int randomRounds(const Setup& setup, int rounds);

}  // namespace rs::crash
