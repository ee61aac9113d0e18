// Running the game as a child process, and running code in a child of the crash test's own so
// that nothing one run leaves behind (a run-wide flag, a static) carries over to the next.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace rs::crash {

struct Outcome {
    bool killed = false;  // by SIGKILL: the shim's kill, or the timed one
    int status = 0;       // the exit status, -1 when killed
    std::string output;   // standard output and standard error together
};

// Runs `arguments` (the program first) with `environment` added to this process's; kills it
// with SIGKILL after `killAfterSeconds` unless that is 0. Safe to call from several threads.
Outcome runProgram(const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment, double killAfterSeconds = 0);

// Runs `work` in a forked child and returns what it returned; empty when the child failed.
std::string inChild(const std::function<std::string()>& work);

// "kind count" lines, as the kill shim writes them.
std::vector<std::pair<std::string, long>> readCounts(const std::string& path);
long countOf(const std::string& path, const std::string& kind);

}  // namespace rs::crash
