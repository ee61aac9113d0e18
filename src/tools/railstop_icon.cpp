// Build step: writes the application icon at every hicolor size into the directory given.
#include <iostream>
#include <string>

#include "app/icon.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: railstop-icon DIRECTORY  (writes DIRECTORY/NxN/apps/railstop.png)\n";
        return 2;
    }
    std::string failure = rs::writeIcons(argv[1]);
    if (!failure.empty()) {
        std::cerr << "railstop-icon: " << failure << '\n';
        return 1;
    }
    return 0;
}
