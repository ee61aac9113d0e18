// railstop: the train game, in a window or headless.
#include <iostream>

#include "app/front_ends.h"
#include "app/options.h"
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
    rs::Log log;
    return options.headless ? rs::runHeadless(options, log) : rs::runWindow(options, log);
}
