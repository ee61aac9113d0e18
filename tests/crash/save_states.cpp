// What a save holds, what the game meant it to hold, and how the crash test compares the two.
#include "save_states.h"

#include <sqlite3.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace rs::crash {

// Models a save as two maps and replays writes over them. RecordingStore applies each write to its
// own state and appends it to the journal, which travels between processes as text. readStore
// builds the same kind of state from a database on disk, so the journal's searches can tell which
// recorded moment it matches. Those searches need the same start state the recording began from.
void apply(State& state, const Write& write) {
    if (write.isInt)
        state.ints[write.key] = write.intValue;
    else
        state.strings[write.key] = write.text;
}

// ---- The journal -----------------------------------------------------------------------------

std::optional<std::size_t> Journal::boundaryOf(const State& start, const State& state,
                                               int lastStep) const {
    // Later matches overwrite earlier ones. If a goes 1, 2, 1 from an empty start with a boundary
    // after each write, a state of a = 1 matches boundaries 1 and 3, and 3 is returned.
    std::optional<std::size_t> found;
    State replay = start;
    std::size_t applied = 0;
    for (std::size_t b = 0; b < boundaries.size() && boundaries[b].step <= lastStep; ++b) {
        // The replay carries on from the boundary before, so each write is applied only once; this
        // relies on boundaries being in ascending order of writes.
        for (; applied < boundaries[b].writes; ++applied) apply(replay, writes[applied]);
        if (replay == state) found = b;
    }
    return found;
}

State Journal::after(const State& start, std::size_t count) const {
    State state = start;
    // A count beyond the last write gives the final state.
    for (std::size_t i = 0; i < count && i < writes.size(); ++i) apply(state, writes[i]);
    return state;
}

std::size_t Journal::prefixHeld(const State& start, const State& state) const {
    State replay = start;
    // Zero stands both for a state equal to the start and for one that no prefix produces.
    std::size_t held = 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        apply(replay, writes[i]);
        if (replay == state) held = i + 1;
    }
    return held;
}

namespace {

void putText(std::ostream& out, const std::string& text) {
    out << text.size() << ':' << text;
}

bool getText(std::istream& in, std::string& text) {
    std::size_t size = 0;
    char colon = 0;
    // Reading the size skips leading spaces, but get does not, so the colon must follow the digits
    // directly.
    if (!(in >> size) || !in.get(colon) || colon != ':') return false;
    text.resize(size);
    // A text shorter than its announced size makes the read fail, which reports the record as cut
    // off.
    return static_cast<bool>(in.read(text.data(), static_cast<std::streamsize>(size)));
}

}  // namespace

// One record a line's worth: "w" kind key value step, "b" writes step, "p" problem.
std::string Journal::serialize() const {
    std::ostringstream out;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const Write& w = writes[i];
        // An int coins = 5 written in step 2 becomes "wi5:coins1:5 2 "; the lengths let keys and
        // values contain any character.
        out << 'w' << (w.isInt ? 'i' : 's');
        putText(out, w.key);
        putText(out, w.isInt ? std::to_string(w.intValue) : w.text);
        out << ' ' << writeSteps[i] << ' ';
    }
    for (const Boundary& b : boundaries) out << 'b' << b.writes << ' ' << b.step << ' ';
    for (const std::string& p : problems) {
        out << 'p';
        putText(out, p);
    }
    return out.str();
}

// Stops at the first record it cannot read and returns the complete ones before it, with no sign
// that the rest was dropped.
Journal Journal::parse(const std::string& bytes) {
    Journal journal;
    std::istringstream in(bytes);
    for (char record; in >> record;) {
        if (record == 'w') {
            Write w;
            char kind = 0;
            std::string value;
            int step = 0;
            if (!in.get(kind) || !getText(in, w.key) || !getText(in, value) || !(in >> step)) break;
            w.isInt = kind == 'i';
            if (w.isInt)
                w.intValue = std::stoi(value);
            else
                w.text = value;
            // Both lists grow only once the whole record has been read, which keeps writes and
            // writeSteps the same length.
            journal.writes.push_back(std::move(w));
            journal.writeSteps.push_back(step);
        } else if (record == 'b') {
            Boundary b;
            if (!(in >> b.writes >> b.step)) break;
            journal.boundaries.push_back(b);
        } else if (record == 'p') {
            std::string problem;
            if (!getText(in, problem)) break;
            journal.problems.push_back(std::move(problem));
        } else {
            break;
        }
    }
    return journal;
}

// ---- The recording store ---------------------------------------------------------------------

RecordingStore::RecordingStore(State start, Journal& journal, const int& step)
    : state_(std::move(start)), journal_(journal), step_(step) {
    // Notes the start with zero writes, so the list of boundaries is not empty from here on.
    boundary();
}

int RecordingStore::getInt(std::string_view key) {
    // Looks up with find, since indexing the map would add the key and make the state differ from
    // a replay of the writes.
    auto it = state_.ints.find(std::string(key));
    return it == state_.ints.end() ? 0 : it->second;
}

void RecordingStore::setInt(std::string_view key, int value) {
    record({true, std::string(key), value, {}});
}

std::string RecordingStore::getString(std::string_view key) {
    auto it = state_.strings.find(std::string(key));
    return it == state_.strings.end() ? std::string() : it->second;
}

void RecordingStore::setString(std::string_view key, std::string_view value) {
    record({false, std::string(key), 0, std::string(value)});
}

void RecordingStore::record(Write write) {
    // The state is updated first because the next line moves the write away.
    apply(state_, write);
    journal_.writes.push_back(std::move(write));
    journal_.writeSteps.push_back(step_);
}

void RecordingStore::betweenFrames(double) {
    // No boundary is noted while an action is open, and the depth stays as it is, so each further
    // frame adds a problem until the action ends.
    if (depth_ > 0) {
        journal_.problems.push_back("an action was still open at the end of a frame in step " +
                                    std::to_string(step_));
        return;
    }
    boundary();
}

void RecordingStore::beginAction() {
    ++depth_;
}

void RecordingStore::endAction() {
    // The depth must not go below zero, or the next action's begin would bring it only to 0 and
    // its end would miss the boundary.
    if (depth_ == 0) {
        journal_.problems.push_back("an action ended that never began, in step " +
                                    std::to_string(step_));
        return;
    }
    // Nested actions count as one: begin, begin, end, end takes the depth through 1, 2, 1, 0 and
    // notes a boundary only at the last end.
    if (--depth_ == 0) boundary();
}

void RecordingStore::boundary() {
    auto& all = journal_.boundaries;
    // Frames without writes end on the state already noted: the first time it was reached is
    // the one that counts.
    if (!all.empty() && all.back().writes == journal_.writes.size()) return;
    all.push_back({journal_.writes.size(), step_});
}

// ---- Reading what a kill left ----------------------------------------------------------------

bool readStore(const std::string& store, const std::string& scratch, State& state,
               std::string& problem) {
    state = {};
    // A -wal or -journal left from an earlier copy would otherwise sit beside the new database and
    // be taken for its own.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // A kill before the file was created leaves an empty save, which counts as readable.
    if (!fs::exists(store)) return true;
    const std::string copy = scratch + "/save.db";
    // SQLite finds these companions by name beside the database and uses them to recover, so the
    // copies keep the same suffixes.
    for (const char* suffix : {"", "-wal", "-journal"})
        if (fs::exists(store + suffix)) fs::copy_file(store + suffix, copy + suffix);
    sqlite3* db = nullptr;
    if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) {
        problem = "cannot open the copy";
        // SQLite usually hands out a handle even when opening fails, so it has to be closed here
        // too.
        sqlite3_close(db);
        return false;
    }
    auto rows = [&](const char* sql, auto each) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (code == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) each(statement);
        sqlite3_finalize(statement);
        return code;
    };
    auto text = [](sqlite3_stmt* s, int column) {
        return std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, column)));
    };
    std::vector<std::string> verdicts;
    rows("PRAGMA integrity_check", [&](sqlite3_stmt* s) { verdicts.push_back(text(s, 0)); });
    // A sound database answers with the single row "ok"; otherwise the rows describe problems, and
    // the first is reported. No rows at all means the check could not run.
    if (verdicts != std::vector<std::string>{"ok"}) {
        problem = "integrity_check: " + (verdicts.empty() ? std::string("no answer") : verdicts[0]);
        sqlite3_close(db);
        return false;
    }
    // A kill can come before the tables exist; the state then stays empty and the read still
    // succeeds.
    bool hasTables = false;
    rows("SELECT 1 FROM sqlite_master WHERE name = 'ints'",
         [&](sqlite3_stmt*) { hasTables = true; });
    if (hasTables) {
        rows("SELECT key, value FROM ints",
             [&](sqlite3_stmt* s) { state.ints[text(s, 0)] = sqlite3_column_int(s, 1); });
        rows("SELECT key, value FROM strings",
             [&](sqlite3_stmt* s) { state.strings[text(s, 0)] = text(s, 1); });
    }
    sqlite3_close(db);
    return true;
}

std::string describeDifference(const State& expected, const State& actual) {
    // Goes through the actual state first, so a changed or extra key is reported with the value
    // found: expecting b = 2 but finding b = 3 gives "int 'b' = 3".
    for (auto& [key, value] : actual.ints)
        if (!expected.ints.count(key) || expected.ints.at(key) != value)
            return "int '" + key + "' = " + std::to_string(value);
    for (auto& [key, value] : actual.strings)
        if (!expected.strings.count(key) || expected.strings.at(key) != value)
            return "string '" + key + "' = '" + value + "'";
    // Shared keys are known to have equal values by now, so only absence is left to check.
    for (auto& [key, value] : expected.ints)
        if (!actual.ints.count(key)) return "int '" + key + "' missing";
    for (auto& [key, value] : expected.strings)
        if (!actual.strings.count(key)) return "string '" + key + "' missing";
    return "no difference";
}

}  // namespace rs::crash
