// Headless front end: no display, no audio device; frames of a fixed duration.
#include <fstream>
#include <iostream>

#include "app/autoplay.h"
#include "app/front_ends.h"
#include "app/game_host.h"
#include "app/script_driver.h"

namespace rs {

int runHeadless(const Options& options, Log& log) {
    // Attached before the store and services.conf open, so that what they say is not lost: a
    // script run prints log lines with its answers, any other run on standard error.
    std::ostream& logOut = options.script.empty() ? std::cerr : std::cout;
    int startUpSink = log.addSink([&logOut](LogLevel level, std::string_view text) {
        logOut << "log " << logLevelName(level) << ": " << text << '\n';
    });
    GameHost game(options, log);
    if (game.refused()) {
        log.removeSink(startUpSink);
        std::cerr << "railstop: " << game.refusal() << '\n';
        return game.refusalStatus();
    }
    HeadlessHost frames(game.engine(), options.fps);
    if (!options.screenshot.empty())
        log.warning("Screenshots are taken in the window; headless runs draw nothing");
    int status = 0;
    if (!options.script.empty()) {
        log.removeSink(startUpSink);  // the driver prints log lines from here on
        ScriptDriver driver(game, frames, std::cout, 1.0 / options.fps);
        driver.setAutoplay(options.autoplay, {options.autoplayMiss, options.autoplayContinue});
        if (!game.start(options.scene)) return 2;
        if (options.script == "-") {
            status = driver.run(std::cin);
        } else {
            std::ifstream file(options.script);
            if (!file) {
                std::cerr << "railstop: cannot read script '" << options.script << "'\n";
                return 2;
            }
            status = driver.run(file);
        }
    } else {
        if (!game.start(options.scene)) return 2;
        // Runs until stopped, or for --at seconds of game time.
        std::optional<Autoplay> autoplay;
        if (options.autoplay)
            autoplay.emplace(AutoplayStyle{options.autoplayMiss, options.autoplayContinue});
        double frameDuration = 1.0 / options.fps;
        while (!options.at || game.engine().time().time < *options.at - 1e-9)
            frames.step(autoplay ? autoplay->next(game.engine(), frameDuration) : FrameInput{});
    }
    if (options.script.empty()) log.removeSink(startUpSink);
    return status;
}

}  // namespace rs
