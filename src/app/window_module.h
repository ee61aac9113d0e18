// The window front end is a module of its own (src/app/window), loaded when the game opens a
// window: a headless run never loads SDL and the libraries that come with it.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace rs {

// The module's one entry point, given the program's command line; returns the exit status. The
// number in the name changes whenever what the entry point takes does, so a module of another
// build is refused rather than misread.
using WindowEntry = int (*)(int argc, char** argv);
inline constexpr const char* kWindowEntryName = "railstop_window_main_1";

// Where the module is looked for, first to last: beside `program` (a build tree), then the
// library directory of the prefix `program` is installed in. Only the program's own path counts:
// never the working directory or the environment.
std::vector<std::string> windowModulePlaces(const std::string& program);

// Loads the first of windowModulePlaces(runningProgramPath()) that exists and runs its entry
// point. When none exists or it cannot be loaded, says so on `errors` and returns 1.
int runWindowModule(int argc, char** argv, std::ostream& errors);

}  // namespace rs
