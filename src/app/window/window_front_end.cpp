// Window front end: real time (capped per frame), rendering, sound, and minimising pauses.
#include <chrono>
#include <iostream>
#include <thread>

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

// Waits out what is left of a frame that was drawn sooner than the display can show it.
void restUntil(const Window& window, double deadline) {
    double rest = deadline - window.seconds();
    if (rest > 0) std::this_thread::sleep_for(std::chrono::duration<double>(rest));
}

// The sound device is opened once the first frame is on screen: the player sees the game sooner,
// and loops asked for in the meantime start when it comes.
int runInteractive(const Options& options, GameHost& game, Window& window, WindowHost& host,
                   LateAudio* audio) {
    Engine& engine = game.engine();
    std::optional<Autoplay> autoplay;
    if (options.autoplay) autoplay.emplace(AutoplayStyle::from(options));
    double last = window.seconds();
    FramePace pace(window.shortestFrame());
    while (true) {
        FrameInput input;
        if (!window.poll(input)) break;
        if (window.paused()) {
            // In the background the game holds still and the clock does not run on.
            game.engine().audio().setPaused(true);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = window.seconds();
            continue;
        }
        game.engine().audio().setPaused(false);
        double now = window.seconds();
        double dt = std::min(now - last, kLongestFrame);
        last = now;
        engine.setScreenSize(window.pixelWidth(), window.pixelHeight());
        if (autoplay) {
            FrameInput played = autoplay->next(engine, dt);
            input.pointer.insert(input.pointer.end(), played.pointer.begin(), played.pointer.end());
        }
        engine.frame(dt, input);
        host.draw();
        if (audio) {
            audio->attach(openSdlAudio(game.log()));
            audio = nullptr;
        }
        restUntil(window, pace.due(now));
        if (options.at && engine.time().time >= *options.at) {
            if (!options.screenshot.empty() && !window.saveScreenshot(options.screenshot)) {
                std::cerr << "railstop: could not write " << options.screenshot << '\n';
                return 1;
            }
            break;
        }
    }
    return 0;
}

// Desktops scale the window's icon themselves; 64 pixels looks sharp in a task bar.
constexpr int kWindowIconSize = 64;

// A missing font leaves the game without text, not without a game.
std::string findInterfaceFont(Log& log) {
    FoundFile font = DataFiles::standard().find(kInterfaceFont);
    if (!font.error.empty()) log.error(font.error + "; the game will draw no text");
    return font.path;
}

int playInWindow(const Options& options, Log& log, FrontEndLog& output) {
    WindowOptions windowOptions;
    windowOptions.width = options.windowWidth;
    windowOptions.height = options.windowHeight;
    windowOptions.fullscreen = options.fullscreen;
    windowOptions.fontPath = findInterfaceFont(log);
    windowOptions.icon = iconPicture(kWindowIconSize);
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
        return runInteractive(options, game, *window, host, audio);
    }
    if (audio) audio->attach(openSdlAudio(log));
    FrontEndLog::DriverPrints driverPrints(output);
    return runScript(options, game, host);
}

}  // namespace

int runWindow(const Options& options, Log& log) {
    // A script run prints log lines with its answers, any other run on standard error.
    FrontEndLog output(log, options.script.empty() ? std::cerr : std::cout);
    return playInWindow(options, log, output);
}

}  // namespace rs
