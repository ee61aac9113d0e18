// railstop: the train game, in a window or headless. The window front end is a module loaded
// only when a window opens (app/window_module.h).
#include <iostream>

#include "app/front_ends.h"
#include "app/options.h"
#include "app/window_module.h"
#include "platform/log.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    rs::ParseResult parsed = rs::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    const rs::Options& options = parsed.options;
    if (options.help) {
        std::cout << rs::helpText();
        return 0;
    }
    if (options.version) {
        std::cout << "railstop " << RAILSTOP_VERSION << '\n';
        return 0;
    }
    if (!options.headless) return rs::runWindowModule(argc, argv, std::cerr);
    rs::Log log;
    return rs::runHeadless(options, log);
}
