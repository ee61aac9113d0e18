// Build step: writes the application icon at every hicolor size (or at the sizes given) into the
// directory given.
#include <charconv>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/icon.h"

// Checks every size argument before writing any icon, so one bad size leaves the directory
// untouched. With no sizes given, writeIcons picks its own. The exit code is 2 for bad arguments,
// 1 when writing fails and 0 on success.
int main(int argc, char** argv) {
    constexpr const char* kUsage =
        "usage: railstop-icon DIRECTORY [SIZE...]  (writes DIRECTORY/NxN/apps/railstop.png)\n";
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        std::string_view text = argv[i];
        int size = 0;
        auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), size);
        // Parsing stops at the first character that is no digit, so "64x" converts to 64 and only
        // the end check rejects it.
        if (failure != std::errc() || end != text.data() + text.size() || size < 1 || size > 4096) {
            std::cerr << "railstop-icon: bad size '" << text << "'\n" << kUsage;
            return 2;
        }
        sizes.push_back(size);
    }
    std::string failure = sizes.empty() ? rs::writeIcons(argv[1]) : rs::writeIcons(argv[1], sizes);
    if (failure.empty()) return 0;
    std::cerr << "railstop-icon: " << failure << '\n';
    return 1;
}
