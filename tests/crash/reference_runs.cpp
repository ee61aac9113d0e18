// The deterministic reference of a crash-test run, played in memory.
#include "reference_runs.h"

#include <memory>
#include <sstream>

#include "app/autoplay.h"
#include "app/game_host.h"
#include "app/script_driver.h"
#include "child_runs.h"
#include "platform/log.h"

namespace rs::crash {

namespace {

// Plays a game inside a child on a RecordingStore, led by script lines when there are any and by
// autoplay otherwise. The child returns one string, the driver's output followed by the serialized
// journal, which the parent splits again. The step counter is shared by reference with the store,
// so assigning it before a line runs labels the writes that line causes.
void playScript(GameHost& game, RecordingStore& store, const Options& options,
                const std::vector<ScriptLine>& script, int& step, std::ostream& out) {
    HeadlessHost frames(game.engine(), options.fps);
    ScriptDriver driver(game, frames, out, 1.0 / options.fps);
    driver.setAutoplay(options.autoplay, {options.autoplayMiss, options.autoplayContinue});
    if (!game.start(options.scene)) return;
    int lineNumber = 0;
    for (const ScriptLine& line : script) {
        step = line.step;
        bool goOn = driver.execute(line.text, ++lineNumber);
        // A set line gets its own boundary; otherwise its write would first count as whole
        // together with those of the next frame.
        if (line.text.rfind("set int ", 0) == 0 || line.text.rfind("set str ", 0) == 0)
            store.boundary();
        if (!goOn) break;
    }
}

void playAutoplay(GameHost& game, const Options& options) {
    game.start(options.scene);
    Autoplay autoplay({options.autoplayMiss, options.autoplayContinue});
    HeadlessHost frames(game.engine(), options.fps);
    double frame = 1.0 / options.fps;
    // The small tolerance stops rounding in the summed frame times from adding a frame past
    // options.at.
    while (game.engine().time().time < options.at.value_or(0) - 1e-9)
        frames.step(autoplay.next(game.engine(), frame));
}

}  // namespace

Reference playReference(const Options& options, const State& start,
                        const std::vector<ScriptLine>& script, int closingStep) {
    std::string bytes = inChild([&] {
        Journal journal;
        std::ostringstream out;
        int step = 0;
        {
            Log log;
            auto owned = std::make_unique<RecordingStore>(start, journal, step);
            RecordingStore& store = *owned;
            GameHost game(options, log, nullptr, std::move(owned));
            if (script.empty())
                playAutoplay(game, options);
            else
                playScript(game, store, options, script, step, out);
            // The game is destroyed at the end of this block, so the label must change before it.
            step = closingStep;
        }
        // Whatever the game wrote as it closed is all there once the program has ended.
        if (journal.boundaries.back().writes != journal.writes.size())
            journal.boundaries.push_back({journal.writes.size(), closingStep});
        std::string text = out.str();
        // The length in front lets the output hold colons and newlines: "a:b" travels as "3:a:b",
        // then the journal.
        return std::to_string(text.size()) + ":" + text + journal.serialize();
    });
    Reference reference;
    std::size_t colon = bytes.find(':');
    if (colon == std::string::npos) return reference;
    std::size_t size = std::stoul(bytes.substr(0, colon));
    reference.output = bytes.substr(colon + 1, size);
    reference.journal = Journal::parse(bytes.substr(colon + 1 + size));
    reference.ok = true;
    return reference;
}

}  // namespace rs::crash
