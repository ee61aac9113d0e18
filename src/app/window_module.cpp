// Finds and loads the window front end's module, and hands it the command line.
#include "app/window_module.h"

#include <dlfcn.h>

#include <filesystem>
#include <ostream>
#include <system_error>

#include "platform/data_files.h"

namespace rs {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeadlessHint =
    "; to play without a window, run\n"
    "  railstop --headless --at 60\n";

std::string listed(const std::vector<std::string>& places) {
    std::string out;
    for (const std::string& place : places) out += (out.empty() ? "" : ", ") + place;
    return out.empty() ? "nowhere: the program's own path is unknown" : out;
}

std::string firstExisting(const std::vector<std::string>& places) {
    for (const std::string& place : places) {
        std::error_code error;
        if (fs::exists(place, error)) return place;
    }
    return "";
}

}  // namespace

std::vector<std::string> windowModulePlaces(const std::string& program) {
    if (program.empty()) return {};
    const fs::path bin = fs::path(program).parent_path();
    return {(bin / RAILSTOP_WINDOW_MODULE).string(),
            (bin / RAILSTOP_WINDOW_MODULE_FROM_BIN / RAILSTOP_WINDOW_MODULE)
                .lexically_normal()
                .string()};
}

int runWindowModule(int argc, char** argv, std::ostream& errors) {
    const std::vector<std::string> places = windowModulePlaces(runningProgramPath());
    const std::string path = firstExisting(places);
    if (path.empty()) {
        errors << "railstop: cannot open a window: the window front end " RAILSTOP_WINDOW_MODULE
                  " is not installed (looked for "
               << listed(places) << ")" << kHeadlessHint;
        return 1;
    }
    // Every symbol bound now, so that a module that does not fit fails here and not mid-game.
    // The module stays loaded until the process ends: SDL keeps threads of its own.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        const char* why = dlerror();
        errors << "railstop: cannot open a window: cannot load the window front end: "
               << (why ? why : path.c_str()) << kHeadlessHint;
        return 1;
    }
    auto entry = reinterpret_cast<WindowEntry>(dlsym(module, kWindowEntryName));
    if (entry == nullptr) {
        errors << "railstop: cannot open a window: " << path
               << " is not this version's window front end (it has no " << kWindowEntryName << ")"
               << kHeadlessHint;
        return 1;
    }
    return entry(argc, argv);
}

}  // namespace rs
