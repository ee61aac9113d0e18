// The two ways the program runs: headless (fixed frames, no display) and in a window.
#pragma once

#include "app/options.h"

namespace rs {

class Log;

// Both return the process's exit status. runWindow is in the window module (app/window_module.h):
// only that module links SDL.
int runHeadless(const Options& options, Log& log);
int runWindow(const Options& options, Log& log);

}  // namespace rs
