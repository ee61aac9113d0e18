// Headless front end: no display, no audio device; frames of a fixed duration.
#include <iostream>

#include "app/autoplay.h"
#include "app/front_end_log.h"
#include "app/front_ends.h"
#include "app/game_host.h"
#include "app/script_driver.h"

namespace rs {

namespace {

int playHeadless(const Options& options, Log& log, FrontEndLog& output) {
    GameHost game(options, log);
    if (game.refused()) {
        std::cerr << "railstop: " << game.refusal() << '\n';
        return game.refusalStatus();
    }
    HeadlessHost frames(game.engine(), options.fps);
    if (!options.screenshot.empty())
        log.warning("Screenshots are taken in the window; headless runs draw nothing");
    if (!options.script.empty()) {
        FrontEndLog::DriverPrints driverPrints(output);
        ScriptDriver driver(game, frames, std::cout, 1.0 / options.fps);
        driver.setAutoplay(options.autoplay, AutoplayStyle::from(options));
        if (!game.start(options.scene)) return 2;
        return driver.runFile(options.script);
    }
    if (!game.start(options.scene)) return 2;
    // Runs until stopped, or for --at seconds of game time.
    std::optional<Autoplay> autoplay;
    if (options.autoplay) autoplay.emplace(AutoplayStyle::from(options));
    double frameDuration = 1.0 / options.fps;
    while (!options.at || game.engine().time().time < *options.at - 1e-9)
        frames.step(autoplay ? autoplay->next(game.engine(), frameDuration) : FrameInput{});
    return 0;
}

}  // namespace

int runHeadless(const Options& options, Log& log) {
    // A script run prints log lines with its answers, any other run on standard error.
    FrontEndLog output(log, options.script.empty() ? std::cerr : std::cout);
    return playHeadless(options, log, output);
}

}  // namespace rs
