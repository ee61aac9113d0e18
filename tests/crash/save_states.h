// What a save holds, what the game meant it to hold, and how the crash test compares the two.
//
// A reference session plays in memory on a RecordingStore, which notes every write and every
// boundary: the end of an outermost player action, and the end of each frame (no action spans a
// frame). Only the states at those boundaries are ones the game means to leave on disk; a state
// between two writes of one frame, or inside an action, is half of something.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/settings_store.h"

namespace rs::crash {

struct State {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    bool operator==(const State&) const = default;
};

struct Write {
    bool isInt = true;
    std::string key;
    int intValue = 0;
    std::string text;
};

void apply(State& state, const Write& write);

// A reference session: its writes in order, and after which of them the save is whole.
struct Journal {
    struct Boundary {
        std::size_t writes = 0;  // the state after the first `writes` writes
        int step = 0;            // the step of the session it was reached in
    };
    std::vector<Write> writes;
    std::vector<int> writeSteps;        // the step each write was made in
    std::vector<Boundary> boundaries;   // in order; the start (no writes) first
    std::vector<std::string> problems;  // the game broke the store's contract (an open action)

    // The boundary whose state is `state`, reached in step `lastStep` or before; the latest such.
    std::optional<std::size_t> boundaryOf(const State& start, const State& state,
                                          int lastStep) const;
    // The state after the first `writes` writes.
    State after(const State& start, std::size_t writes) const;
    // The longest prefix of the writes that `state` holds, key by key: where a broken state
    // stopped (the write it lacks is the first after the prefix).
    std::size_t prefixHeld(const State& start, const State& state) const;

    std::string serialize() const;
    static Journal parse(const std::string& bytes);
};

// Plays from `start`, in memory, noting every write and boundary in `journal`; the writes are
// labelled with `*step` as it stands at each.
class RecordingStore final : public SettingsStore {
public:
    RecordingStore(State start, Journal& journal, const int& step);
    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    std::string getString(std::string_view key) override;
    void setString(std::string_view key, std::string_view value) override;
    void betweenFrames(double frameSeconds) override;
    void beginAction() override;
    void endAction() override;
    // A boundary outside the engine's frames: a script's own write, the end of the session.
    void boundary();

private:
    void record(Write write);

    State state_;
    Journal& journal_;
    const int& step_;
    int depth_ = 0;
};

// Reads the store at `path` as the game would find it after a kill (a copy in `scratch`, its
// journal recovered, so the original is left exactly as it was). False, with the problem, when
// the copy does not pass PRAGMA integrity_check or cannot be opened.
bool readStore(const std::string& path, const std::string& scratch, State& state,
               std::string& problem);

// The first key where `actual` differs from `expected`, in a few words.
std::string describeDifference(const State& expected, const State& actual);

}  // namespace rs::crash
