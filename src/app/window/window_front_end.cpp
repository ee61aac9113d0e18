// Window front end: real time (capped per frame), rendering, sound, and minimising pauses.
#include <chrono>
#include <iostream>
#include <thread>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "app/autoplay.h"
#include "app/frame_pace.h"
#include "app/front_end_log.h"
#include "app/front_ends.h"
#include "app/game_host.h"
#include "app/icon.h"
#include "app/script_driver.h"
#include "platform/data_files.h"
#include "platform/late_audio.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/window.h"

namespace rs {

namespace {

constexpr double kLongestFrame = 0.1;  // a stall is not replayed as one giant step

// Desktops scale the window's icon themselves; 64 pixels looks sharp in a task bar.
constexpr int kWindowIconSize = 64;

// What the first frame need not wait for: the sound device, and the icon, drawn in software from
// the lead locomotive's model.
void finishStarting(Window& window, LateAudio* audio, Log& log) {
    if (audio) audio->attach(openSdlAudio(log));
    window.setIcon(iconPicture(kWindowIconSize));
}

class WindowHost : public FrameHost {
public:
    WindowHost(Engine& engine, Window& window, DrawList& list, double scriptFrame)
        : engine_(engine), window_(window), list_(list), scriptFrame_(scriptFrame) {}

    // A scripted frame: the script's input plus the window's, of a fixed duration.
    bool step(const FrameInput& input) override {
        FrameInput merged;
        if (!window_.poll(merged)) return false;
        merged.pointer.insert(merged.pointer.begin(), input.pointer.begin(), input.pointer.end());
        merged.backDown |= input.backDown;
        merged.backUp |= input.backUp;
        engine_.setScreenSize(window_.pixelWidth(), window_.pixelHeight());
        engine_.frame(scriptFrame_, merged);
        draw();
        return true;
    }
    bool screenshot(const std::string& path) override { return window_.saveScreenshot(path); }

    void draw() {
        engine_.buildDrawList(list_);
        window_.draw(list_);
    }

private:
    Engine& engine_;
    Window& window_;
    DrawList& list_;
    double scriptFrame_;
};

// The driver prints the log from before the first scene loads, so that its opening lines are
// among the answers.
int runScript(const Options& options, GameHost& game, WindowHost& host) {
    ScriptDriver driver(game, host, std::cout, 1.0 / options.fps);
    driver.setAutoplay(options.autoplay, AutoplayStyle::from(options));
    if (!game.start(options.scene)) return 2;
    return driver.runFile(options.script);
}

// The frames of a game played by hand: real time, capped, held still while the window is hidden.
class InteractiveLoop {
public:
    // The sound device is opened, and the window's icon drawn, once the first frame is on
    // screen: the player sees the game sooner, and loops asked for in the meantime start when
    // the sound comes. A browser shows a frame only when its frame function has returned, so
    // they wait for the next frame.
    InteractiveLoop(const Options& options, GameHost& game, Window& window, WindowHost& host,
                    const WindowHooks& hooks, LateAudio* audio)
        : options_(options),
          game_(game),
          window_(window),
          host_(host),
          hooks_(hooks),
          audio_(audio),
          last_(window.seconds()) {
        if (options.autoplay) autoplay_.emplace(AutoplayStyle::from(options));
    }

    // One frame; false once the game should end, with status() saying how.
    bool frame() {
        FrameInput input;
        if (!window_.poll(input)) return false;
        AudioBackend& audio = game_.engine().audio();
        if (window_.paused()) {
            // In the background the game holds still and the clock does not run on.
            audio.setPaused(true);
            last_ = window_.seconds();
            return true;
        }
        audio.setPaused(false);
        Engine& engine = game_.engine();
        double now = window_.seconds();
        double dt = std::min(now - last_, kLongestFrame);
        last_ = now;
        engine.setScreenSize(window_.pixelWidth(), window_.pixelHeight());
        if (hooks_.beforeFrame) hooks_.beforeFrame(input);
        if (autoplay_) {
            FrameInput played = autoplay_->next(engine, dt);
            input.pointer.insert(input.pointer.end(), played.pointer.begin(), played.pointer.end());
        }
        if (drewFirst_ && !started_) {
            finishStarting(window_, audio_, game_.log());
            started_ = true;
        }
        engine.frame(dt, input);
        host_.draw();
        drewFirst_ = true;
        if (hooks_.afterFrame) hooks_.afterFrame(game_);
        if (options_.at && engine.time().time >= *options_.at) {
            if (!options_.screenshot.empty() && !window_.saveScreenshot(options_.screenshot)) {
                std::cerr << "railstop: could not write " << options_.screenshot << '\n';
                status_ = 1;
            }
            return false;
        }
        return true;
    }
    int status() const { return status_; }

private:
    const Options& options_;
    GameHost& game_;
    Window& window_;
    WindowHost& host_;
    const WindowHooks& hooks_;
    LateAudio* audio_;
    std::optional<Autoplay> autoplay_;
    double last_;
    bool drewFirst_ = false;
    bool started_ = false;  // what the first frame did not wait for is done
    int status_ = 0;
};

#ifdef __EMSCRIPTEN__
// The browser calls a frame each time the display is ready for one; nothing waits in between.
void browserFrame(void* loop) {
    if (!static_cast<InteractiveLoop*>(loop)->frame()) emscripten_cancel_main_loop();
}

int runInteractive(const Options& options, GameHost& game, Window& window, WindowHost& host,
                   const WindowHooks& hooks, LateAudio* audio) {
    InteractiveLoop loop(options, game, window, host, hooks, audio);
    // Never returns: the page runs the frames, and this function's locals (the whole game) stay
    // where they are for as long as the page lives.
    emscripten_set_main_loop_arg(&browserFrame, &loop, 0, true);
    return loop.status();
}
#else
// Waits out what is left of a frame that was drawn sooner than the display can show it.
void restUntil(const Window& window, double deadline) {
    double rest = deadline - window.seconds();
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
}

constexpr double kHiddenRest = 0.05;  // how often a hidden window looks whether it is back

int runInteractive(const Options& options, GameHost& game, Window& window, WindowHost& host,
                   const WindowHooks& hooks, LateAudio* audio) {
    InteractiveLoop loop(options, game, window, host, hooks, audio);
    FramePace pace(window.shortestFrame());
    while (true) {
        double start = window.seconds();
        if (!loop.frame()) break;
        // A window hidden rests longer: nothing is drawn there.
        restUntil(window, window.paused() ? start + kHiddenRest : pace.due(start));
    }
    return loop.status();
}
#endif

// A missing font leaves the game without text, not without a game.
std::string findInterfaceFont(Log& log) {
    FoundFile font = DataFiles::standard().find(kInterfaceFont);
    if (!font.error.empty()) log.error(font.error + "; the game will draw no text");
    return font.path;
}

int playInWindow(const Options& options, Log& log, FrontEndLog& output, const WindowHooks& hooks) {
    WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.fontPath = findInterfaceFont(log);
    auto window = Window::open(windowOptions, log);
    if (!window) {
        std::cerr << "railstop: no display to open a window on; to play without one, run\n"
                     "  railstop --headless --at 60\n";
        return 1;
    }
    auto late = options.mute ? nullptr : std::make_unique<LateAudio>();
    LateAudio* audio = late.get();
    GameHost game(options, log, std::move(late));
    if (game.refused()) {
        std::cerr << "railstop: " << game.refusal() << '\n';
        window->showMessage("Railstop", "Railstop cannot start: " + game.refusal() + ".");
        return game.refusalStatus();
    }
    game.engine().setScreenSize(window->pixelWidth(), window->pixelHeight());
    DrawList list;
    WindowHost host(game.engine(), *window, list, 1.0 / options.fps);
    if (options.script.empty()) {
        if (!game.start(options.scene)) return 2;
        return runInteractive(options, game, *window, host, hooks, audio);
    }
    finishStarting(*window, audio, log);
    FrontEndLog::DriverPrints driverPrints(output);
    return runScript(options, game, host);
}

}  // namespace

int runWindow(const Options& options, Log& log, const WindowHooks& hooks) {
    // A script run prints log lines with its answers, any other run on standard error.
    FrontEndLog output(log, options.script.empty() ? std::cerr : std::cout);
    return playInWindow(options, log, output, hooks);
}

}  // namespace rs
