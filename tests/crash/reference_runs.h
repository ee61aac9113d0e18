// The deterministic reference of a crash-test run: the same game, options and script played in
// memory on a RecordingStore, in a child of its own, giving the journal of what it wrote.
#pragma once

#include <string>
#include <vector>

#include "app/options.h"
#include "save_states.h"

namespace rs::crash {

// A line of a driver script and the step of its session it belongs to.
struct ScriptLine {
    std::string text;
    int step = 0;
};

struct Reference {
    Journal journal;
    std::string output;  // the driver's answers, as a real run prints them after its start-up
    bool ok = false;     // the child ran to the end
};

// Plays `options` from `start`: the script's lines when there are any (each `set` of the save a
// boundary of its own, as the real store commits it alone), else autoplay until options.at.
// Writes made while the game closes are labelled `closingStep`.
Reference playReference(const Options& options, const State& start,
                        const std::vector<ScriptLine>& script, int closingStep);

}  // namespace rs::crash
