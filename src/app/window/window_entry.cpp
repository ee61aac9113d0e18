// The window module's entry point: the program hands over its command line when it opens a window.
#include <iostream>

#include "app/front_ends.h"
#include "app/options.h"
#include "app/window_module.h"
#include "platform/log.h"

extern "C" __attribute__((visibility("default"))) int railstop_window_main_1(int argc,
                                                                             char** argv) {
    static_assert(std::is_same_v<decltype(&railstop_window_main_1), rs::WindowEntry>);
    std::vector<std::string> args(argv + 1, argv + argc);
    rs::ParseResult parsed = rs::parseCommandLine(args);
    if (!parsed.error.empty()) {
        std::cerr << parsed.error << '\n';
        return 2;
    }
    rs::Log log;
    return rs::runWindow(parsed.options, log);
}
