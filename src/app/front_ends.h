// The two ways the program runs: headless (fixed frames, no display) and in a window.
#pragma once

#include <functional>
#include <memory>

#include "app/options.h"
#include "platform/input.h"

namespace rs {

class GameHost;
class Log;
class SettingsStore;

// What a front end adds around the window's frames (the web page: its save kept in the browser,
// the browser's back button). Every part may be left empty.
struct WindowHooks {
    // Opens the save instead of the game's usual place.
    std::function<std::unique_ptr<SettingsStore>(const Options&, Log&)> openStore;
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
