// The two ways the program runs: headless (fixed frames, no display) and in a window.
#pragma once

#include <functional>

#include "app/options.h"
#include "platform/input.h"

namespace rs {

class GameHost;
class Log;

// What a front end adds around the window's frames (the web page: its save copied to the
// browser's storage, the browser's back button). Either part may be left empty.
struct WindowHooks {
    // Adds the front end's own input to a frame's.
    std::function<void(FrameInput&)> beforeFrame;
    // Runs once the frame is drawn.
    std::function<void(GameHost&)> afterFrame;
};

// Both return the process's exit status. runWindow is in the window module (app/window_module.h):
// only that module links SDL.
int runHeadless(const Options& options, Log& log);
int runWindow(const Options& options, Log& log, const WindowHooks& hooks = {});

}  // namespace rs
