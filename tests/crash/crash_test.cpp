// The save's crash-safety check: plays the real game (autoplay) on one store, round after round,
// and kills it with SIGKILL at a random moment or right before the N-th store system call of one
// kind (through the preloaded kill shim). After every kill it checks that the store passes
// PRAGMA integrity_check, that its values are a state the game had committed (the start of the
// round plus a prefix of the writes the same deterministic run makes when nothing kills it), and
// that the game starts on it again without moving anything aside.
//
//   railstop_crash_test --game PATH --shim PATH [--rounds N] [--seed N] [--dir DIR]
//
// Not part of the quick suite: scripts/crash-test builds and runs it.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_host.h"
#include "app/options.h"
#include "platform/log.h"
#include "platform/settings_store.h"

namespace fs = std::filesystem;

namespace {

// Checks that a killed game leaves its store in a state it had really passed through. Each round
// reads the store into a State, plays the game on it in a child process that may be killed, and
// reads the store again. The same round is then replayed in memory from the first State to list
// its Writes, and the second State must equal the first plus some prefix of that list. The store
// carries over from round to round, except where a round begins with none or with garbage, so one
// round's damage would reach the next.
struct State {
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
    bool operator==(const State&) const = default;
};

// One set call: isInt tells which of intValue and text holds the value. The order in the list
// matters, as a later write to the same key replaces the earlier one.
struct Write {
    bool isInt = true;
    std::string key;
    int intValue = 0;
    std::string text;
};

void apply(State& state, const Write& write) {
    if (write.isInt)
        state.ints[write.key] = write.intValue;
    else
        state.strings[write.key] = write.text;
}

// Plays from `start`, in memory, noting every write.
class RecordingStore final : public rs::SettingsStore {
public:
    // The list is held by reference and must outlive the store; the start state is the store's own
    // copy, so the caller's stays as the round's baseline.
    RecordingStore(State start, std::vector<Write>& writes)
        : state_(std::move(start)), writes_(writes) {}
    int getInt(std::string_view key) override {
        auto it = state_.ints.find(std::string(key));
        // A key never written reads as 0 and is not added, so reading leaves no trace in the state
        // or the list.
        return it == state_.ints.end() ? 0 : it->second;
    }
    void setInt(std::string_view key, int value) override {
        writes_.push_back({true, std::string(key), value, {}});
        // Applied at once so the game reads back its own writes, as its later decisions may depend
        // on them.
        apply(state_, writes_.back());
    }
    std::string getString(std::string_view key) override {
        auto it = state_.strings.find(std::string(key));
        return it == state_.strings.end() ? std::string() : it->second;
    }
    void setString(std::string_view key, std::string_view value) override {
        writes_.push_back({false, std::string(key), 0, std::string(value)});
        apply(state_, writes_.back());
    }

private:
    State state_;
    std::vector<Write>& writes_;
};

struct Round {
    unsigned seed = 1;
    std::string date = "2026-01-05";
    double at = 60;  // seconds of game time
};

// Must give the same settings as argumentsFor: the reference run is comparable with the killed one
// only if seed, date, frame rate, miss setting and length agree. A setting changed in one has to
// be changed in the other.
rs::Options optionsFor(const Round& round, const std::string& store) {
    rs::Options options;
    options.headless = true;
    options.autoplay = true;
    options.autoplayMiss = 5;
    options.store = store;
    options.seed = round.seed;
    options.date = round.date;
    options.fps = 60;
    options.at = round.at;
    return options;
}

std::vector<std::string> argumentsFor(const Round& round, const std::string& game,
                                      const std::string& store) {
    return {game,
            "--headless",
            "--autoplay",
            "--autoplay-miss",
            "5",
            "--store",
            store,
            "--seed",
            std::to_string(round.seed),
            "--date",
            round.date,
            "--fps",
            "60",
            "--at",
            std::to_string(round.at)};
}

// ---- Reference runs, each in a child of its own so no run-wide flag carries over -----------

void putString(std::string& out, const std::string& text) {
    // The length goes first, so a text may hold colons, newlines or any other byte: "coins"
    // becomes "5:coins".
    out += std::to_string(text.size()) + ":" + text;
}

// Reads back what putString wrote; false when the length, the colon or part of the text is
// missing.
bool getString(std::istream& in, std::string& text) {
    std::size_t size = 0;
    char colon = 0;
    if (!(in >> size) || !in.get(colon) || colon != ':') return false;
    text.resize(size);
    return static_cast<bool>(in.read(text.data(), static_cast<std::streamsize>(size)));
}

// Plays the round in a forked child on a RecordingStore and gets the writes back through a pipe,
// as a kind letter followed by key and value. An int 7 under "coins" travels as "i5:coins1:7".
std::vector<Write> referenceWrites(const Round& round, const State& start,
                                   const std::string& directory) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    // Flushed before the fork so that stdio text still waiting in the buffers is not inherited,
    // and perhaps printed twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        // Declared outside the block below, so the game and its store are destroyed first: the
        // list outlives the reference to it, and writes made while the game shuts down are
        // included.
        std::vector<Write> writes;
        {
            rs::Options options = optionsFor(round, directory + "/save.db");
            rs::Log log;
            rs::GameHost game(options, log, nullptr,
                              std::make_unique<RecordingStore>(start, writes));
            game.start(options.scene);
            rs::Autoplay autoplay(rs::AutoplayStyle{options.autoplayMiss, "coins"});
            rs::HeadlessHost frames(game.engine(), options.fps);
            double frame = 1.0 / options.fps;
            // The small tolerance keeps rounding in the summed frame times from adding one more
            // frame at the end.
            while (game.engine().time().time < *options.at - 1e-9)
                frames.step(autoplay.next(game.engine(), frame));
        }
        std::string out;
        for (const Write& w : writes) {
            out += w.isInt ? "i" : "s";
            putString(out, w.key);
            putString(out, w.isInt ? std::to_string(w.intValue) : w.text);
        }
        std::size_t done = 0;
        // A pipe may take only part of the bytes at a time, so the rest is offered again until all
        // are gone.
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0) _exit(3);
            done += static_cast<std::size_t>(n);
        }
        // Leaves without running the exit handlers and static destructors inherited from the
        // parent.
        _exit(0);
    }
    ::close(fds[1]);
    // The pipe is read to its end before waiting: a child with more output than the pipe holds
    // would block in write, and waiting for it first would never finish. The end is seen only
    // because the parent has closed its own write side.
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    std::vector<Write> writes;
    std::istringstream in(bytes);
    for (char kind; in.get(kind);) {
        Write w;
        w.isInt = kind == 'i';
        std::string value;
        // A record cut short ends the list; the complete ones before it are kept.
        if (!getString(in, w.key) || !getString(in, value)) break;
        if (w.isInt)
            w.intValue = std::stoi(value);
        else
            w.text = value;
        writes.push_back(std::move(w));
    }
    return writes;
}

// ---- Reading what a kill left ------------------------------------------------------------------

// Copies the store's files and opens the copy as the game would (recovering its journal), so the
// original stays exactly as the kill left it for the next round.
bool readStore(const std::string& store, const std::string& checkDir, State& state,
               std::string& problem) {
    state = {};
    fs::remove_all(checkDir);
    fs::create_directories(checkDir);
    // No store file is a valid outcome, an empty state: the kill may have come before the file was
    // created.
    if (!fs::exists(store)) return true;
    const std::string copy = checkDir + "/save.db";
    // The -wal or -journal has to travel with the database, since committed data may still be only
    // in the -wal, and a -journal is needed to roll back. The -shm is left out because SQLite
    // rebuilds it.
    for (const char* suffix : {"", "-wal", "-journal"})
        if (fs::exists(store + suffix)) fs::copy_file(store + suffix, copy + suffix);
    sqlite3* db = nullptr;
    if (sqlite3_open(copy.c_str(), &db) != SQLITE_OK) {
        problem = "cannot open the copy";
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return false;
    }
    // Runs one query and calls `each` per row. If preparing fails, the loop is skipped and the
    // null statement is finalized, which does nothing.
    auto rows = [&](const char* sql, auto each) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (code == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW) each(statement);
        sqlite3_finalize(statement);
        return code;
    };
    std::vector<std::string> verdicts;
    rows("PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        verdicts.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    // A sound database answers with the single row "ok"; other rows describe damage, and no row at
    // all means that the check could not run.
    if (verdicts != std::vector<std::string>{"ok"}) {
        problem = "integrity_check: " + (verdicts.empty() ? std::string("no answer") : verdicts[0]);
        sqlite3_close(db);
        return false;
    }
    // A kill can land after the file is created but before its tables are. The state then stays
    // empty, which matches a round that began with nothing.
    bool hasTables = false;
    rows("SELECT 1 FROM sqlite_master WHERE name = 'ints'",
         [&](sqlite3_stmt*) { hasTables = true; });
    if (hasTables) {
        rows("SELECT key, value FROM ints", [&](sqlite3_stmt* s) {
            state.ints[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                sqlite3_column_int(s, 1);
        });
        rows("SELECT key, value FROM strings", [&](sqlite3_stmt* s) {
            state.strings[reinterpret_cast<const char*>(sqlite3_column_text(s, 0))] =
                reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        });
    }
    sqlite3_close(db);
    return true;
}

// -1 when `after` is no state of `before` plus a prefix of `writes`; else the prefix's length.
long committedPrefix(State state, const std::vector<Write>& writes, const State& after) {
    // Tries the prefixes from the shortest up. With coins 5 before and writes of 6 and then 7, a
    // store holding 6 gives 1 and one holding 8 gives -1. When several prefixes lead to the same
    // state the shortest is returned.
    if (state == after) return 0;
    for (std::size_t i = 0; i < writes.size(); ++i) {
        apply(state, writes[i]);
        if (state == after) return static_cast<long>(i + 1);
    }
    return -1;
}

// Names the first key in `actual` that `expected` lacks or holds with another value. Called for
// states that differ, so if no such key is found, the difference must be a key that `actual`
// lacks.
std::string describeDifference(const State& expected, const State& actual) {
    for (auto& [key, value] : actual.ints)
        if (!expected.ints.count(key) || expected.ints.at(key) != value)
            return "int '" + key + "' = " + std::to_string(value);
    for (auto& [key, value] : actual.strings)
        if (!expected.strings.count(key) || expected.strings.at(key) != value)
            return "string '" + key + "' = '" + value + "'";
    return "a key is missing";
}

// ---- Running the game ------------------------------------------------------------------------

struct Outcome {
    // True only for death by SIGKILL, whether the shim or the timer sent it. Another signal leaves
    // this false and gives status -1, so a real crash is not mistaken for a planned kill.
    bool killed = false;
    int status = 0;
    std::string output;
};

// Runs the program with `env` added to the inherited environment and collects its output. With
// killAfterSeconds at 0 there is no timed kill, though the shim may still kill the process from
// inside.
Outcome runGame(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
                double killAfterSeconds) {
    int fds[2];
    Outcome outcome;
    if (pipe(fds) != 0) return outcome;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        // putenv keeps the pointer instead of copying the text; the strings in `env` stay alive
        // until execv replaces the process.
        for (const std::string& setting : env) putenv(const_cast<char*>(setting.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        // Reached only when execv fails; the caller then sees status 127, which counts as a failed
        // game.
        _exit(127);
    }
    ::close(fds[1]);
    if (killAfterSeconds > 0) {
        // If the game has already ended, the signal does no harm: its process id is not reused
        // until waitpid below collects it.
        usleep(static_cast<useconds_t>(killAfterSeconds * 1e6));
        kill(child, SIGKILL);
    }
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The bytes come from the seeded generator, so a given --seed produces the same damage again.
std::string garbage(std::size_t size, std::mt19937& random) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads the "kind count" lines the shim writes on a normal exit. A missing file gives an empty
// map, and kinds looked up in it later count as 0.
std::map<std::string, long> readCounts(const std::string& path) {
    std::map<std::string, long> counts;
    std::ifstream in(path);
    std::string kind;
    long count = 0;
    while (in >> kind >> count) counts[kind] = count;
    return counts;
}

// The first match wins. A name given last, with no value after it, is ignored and the fallback
// used.
std::string argument(int argc, char** argv, const std::string& name, const std::string& fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == name) return argv[i + 1];
    return fallback;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string game = fs::absolute(argument(argc, argv, "--game", "")).string();
    const std::string shim = fs::absolute(argument(argc, argv, "--shim", "")).string();
    const int rounds = std::stoi(argument(argc, argv, "--rounds", "300"));
    const unsigned seed = static_cast<unsigned>(std::stoul(argument(argc, argv, "--seed", "1")));
    const std::string dir =
        fs::absolute(argument(argc, argv, "--dir",
                              (fs::temp_directory_path() / "railstop-crash-test").string()))
            .string();
    if (!fs::exists(game) || !fs::exists(shim)) {
        std::cerr << "usage: railstop_crash_test --game PATH --shim PATH [--rounds N] [--seed N] "
                     "[--dir DIR]\n";
        return 2;
    }
    // The whole working directory is wiped at the start, so --dir must not point at anything worth
    // keeping.
    fs::remove_all(dir);
    fs::create_directories(dir + "/play");
    const std::string store = dir + "/play/save.db";
    const std::string config = "XDG_CONFIG_HOME=" + dir + "/config";
    // Set in this process too, because the reference runs are forks of it and should see the same
    // configuration directory as the launched games.
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);

    // The names must match the shim's own, and "rename" has to stay at index 8, which the damaged
    // rounds pick by number.
    const std::vector<std::string> kinds = {"open", "read",  "write",  "sync",  "truncate",
                                            "lock", "close", "unlink", "rename"};
    // One generator feeds every choice below, so adding or moving a draw changes all the rounds
    // that follow for the same seed. The timed kills still depend on the machine's speed.
    std::mt19937 random(seed);

    // How many calls of each kind a whole round makes, from a fresh store, to aim the kills.
    Round probe{seed, "2026-01-05", 240};
    std::map<std::string, long> perRound;
    {
        fs::create_directories(dir + "/probe");
        // No kill call is named and no timer is set, so the shim only counts. The game has to exit
        // by itself, as the counts are written at exit.
        runGame(argumentsFor(probe, game, dir + "/probe/save.db"),
                {"LD_PRELOAD=" + shim, "RAILSTOP_KILL_PATH=" + dir + "/probe/save.db",
                 "RAILSTOP_KILL_COUNTS=" + dir + "/probe/counts", config},
                0);
        perRound = readCounts(dir + "/probe/counts");
    }
    std::cout << "system calls on the store in one round:";
    for (auto& [kind, count] : perRound) std::cout << ' ' << kind << '=' << count;
    std::cout << '\n';

    int kills = 0, completed = 0, findings = 0;
    std::map<std::string, int> killsByKind;
    for (int r = 0; r < rounds; ++r) {
        // Every tenth round starts from no save at all, so kills hit its very creation too.
        if (r % 10 == 0)
            for (const char* suffix : {"", "-wal", "-journal", "-shm"}) fs::remove(store + suffix);
        // Every tenth round, five after that, starts on a damaged save with a -wal: the game moves
        // the pair aside, and kills land in the middle of the move.
        const bool damaged = r % 10 == 5;
        const std::string garbageDb = garbage(4096, random), garbageWal = garbage(8192, random);
        if (damaged) {
            for (const char* suffix : {"", "-wal", "-journal", "-shm"}) fs::remove(store + suffix);
            writeBytes(store, garbageDb);
            writeBytes(store + "-wal", garbageWal);
        }
        State before;
        std::string problem;
        // A damaged round skips the read and keeps `before` empty: the game is expected to put the
        // garbage aside and begin a new save.
        if (!damaged && !readStore(store, dir + "/check", before, problem)) {
            std::cout << "round " << r << ": FINDING before the round: " << problem << '\n';
            ++findings;
            break;
        }
        // Round seeds are spaced 7919 apart per --seed, so runs with neighbouring seeds share none
        // within that many rounds. The day cycles from 01 to 28: r = 8 gives "09", r = 9 gives
        // "10" and r = 28 is back at "01".
        Round round{seed * 7919u + static_cast<unsigned>(r),
                    "2026-01-" + std::string(r % 28 < 9 ? "0" : "") + std::to_string(r % 28 + 1),
                    std::uniform_real_distribution<double>(10, 300)(random)};
        std::vector<std::string> env = {"LD_PRELOAD=" + shim, "RAILSTOP_KILL_PATH=" + store,
                                        config};
        std::string how;
        double killAfter = 0;
        // Of the 11 equally likely values, 0 to 8 pick a kind of call and the last two a random
        // moment.
        std::size_t choice = random() % (kinds.size() + 2);
        if (damaged && random() % 2 == 0) choice = 8;  // the renames of the move
        if (choice >= kinds.size()) {
            // This is real time, 1 to 80 ms, unlike the round's length, which is game time.
            killAfter = std::uniform_real_distribution<double>(0.001, 0.08)(random);
            how = "at " + std::to_string(static_cast<int>(killAfter * 1000)) + " ms";
        } else {
            const std::string& kind = kinds[choice];
            // Calls grow with the length of play; aim within this round's.
            double share = std::min(1.0, 0.2 + round.at / probe.at);
            // For a 60-second round the share is 0.2 + 60/240 = 0.45, so 200 calls counted in the
            // probe give a target between 1 and 90. From 192 seconds on the share is 1. A kind the
            // probe never saw still gets 1.
            long most =
                std::max(1L, static_cast<long>(static_cast<double>(perRound[kind]) * share));
            long at = 1 + static_cast<long>(random() % static_cast<unsigned long>(most));
            // The probe started without a damaged save, so its count says nothing about the
            // renames of a move; one of the first three is aimed at instead.
            if (kind == "rename") at = 1 + static_cast<long>(random() % 3);
            env.push_back("RAILSTOP_KILL_CALL=" + kind);
            env.push_back("RAILSTOP_KILL_AT=" + std::to_string(at));
            how = "before " + kind + " #" + std::to_string(at);
        }
        Outcome outcome = runGame(argumentsFor(round, game, store), env, killAfter);
        // A target beyond the calls this round makes is never reached, and the game then ends by
        // itself with status 0. That is a valid outcome, judged more strictly below.
        if (outcome.killed) {
            ++kills;
            ++killsByKind[choice >= kinds.size() ? "random moment" : kinds[choice]];
        } else if (outcome.status == 0) {
            ++completed;
        } else {
            std::cout << "round " << r << " (" << how << "): FINDING: the game failed with status "
                      << outcome.status << "\n"
                      << outcome.output << '\n';
            ++findings;
            continue;
        }

        // Killed before the damaged file moved: it is still there, as it was.
        const bool stillDamaged = damaged && fs::exists(store) && readBytes(store) == garbageDb;
        State after;
        if (stillDamaged) {
            // nothing of the game's to check yet
        } else if (!readStore(store, dir + "/check", after, problem)) {
            std::cout << "round " << r << " (" << how << "): FINDING: " << problem << '\n';
            ++findings;
            // Stops the test, since the next round would start from the same unreadable store.
            break;
        }
        // Replayed from `before`, not from the store on disk, which already holds part of the
        // round. When the garbage is still in place the game has committed nothing, so there is
        // nothing to replay.
        std::vector<Write> writes = stillDamaged
                                        ? std::vector<Write>{}
                                        : referenceWrites(round, before, dir + "/reference");
        long prefix = stillDamaged ? 0 : committedPrefix(before, writes, after);
        if (prefix < 0) {
            // The message compares with the full replay, so the key it names may merely be one
            // that the kill kept from being written.
            State all = before;
            for (const Write& w : writes) apply(all, w);
            std::cout << "round " << r << " (" << how
                      << "): FINDING: the store holds no state the game committed ("
                      << describeDifference(all, after) << "; " << writes.size()
                      << " writes in the reference)\n";
            ++findings;
        } else if (!outcome.killed && !stillDamaged) {
            // Any prefix will do after a kill, but a run that ended by itself must have stored
            // every write of the reference.
            State all = before;
            for (const Write& w : writes) apply(all, w);
            if (!(after == all)) {
                std::cout << "round " << r << ": FINDING: a run that ended by itself lost writes ("
                          << describeDifference(all, after) << ")\n";
                ++findings;
            }
        }

        // The reopened game starts on the store as it is, moving nothing aside.
        Outcome start =
            runGame({game, "--headless", "--store", store, "--at", "0.05"}, {config}, 0);
        // The complaint is looked for in the game's own messages, so rewording those in the game
        // means changing these strings too.
        bool complained = start.output.find("could not be") != std::string::npos ||
                          start.output.find("moved it to") != std::string::npos;
        bool movedAside = false;
        std::vector<std::string> broken;
        for (auto& entry : fs::directory_iterator(dir + "/play"))
            if (entry.path().filename().string().find(".broken-") != std::string::npos)
                broken.push_back(entry.path().string());
        movedAside = !broken.empty();
        if (damaged) {
            // The damaged pair went aside together, under one name, bytes intact.
            std::string why;
            // By now the pair must have been moved, either by the round itself or by the start
            // just above that finishes an interrupted move. Exactly two files are expected: the
            // database and its -wal.
            if (broken.size() != 2) why = std::to_string(broken.size()) + " files moved aside";
            for (const std::string& name : broken) {
                bool isWal = name.size() > 4 && name.substr(name.size() - 4) == "-wal";
                // NAME and NAME-wal must both exist; two different names would mean that the
                // interrupted move was resumed under a new one.
                std::string partner = isWal ? name.substr(0, name.size() - 4) : name + "-wal";
                if (!fs::exists(partner)) why = name + " is apart from its pair";
                if (readBytes(name) != (isWal ? garbageWal : garbageDb))
                    why = name + " does not hold the damaged bytes";
            }
            if (!why.empty()) {
                std::cout << "round " << r << " (" << how << "): FINDING: the damaged save was "
                          << "not kept together: " << why << '\n';
                ++findings;
            }
            // Removed so that a later round on a sound save does not take them for files it moved
            // aside itself.
            for (const std::string& name : broken) fs::remove(name);
            // Moving the save aside and saying so is right after damage, so here only the exit
            // status of the start still counts.
            complained = false;
            movedAside = false;
        }
        if (start.status != 0 || complained || movedAside) {
            std::cout << "round " << r << " (" << how << "): FINDING: the game did not start "
                      << "cleanly (status " << start.status << ")\n"
                      << start.output << '\n';
            ++findings;
            break;
        }
        if ((r + 1) % 100 == 0)
            std::cout << "round " << r + 1 << ": " << kills << " kills, " << completed
                      << " runs completed, " << findings << " findings\n"
                      << std::flush;
    }
    std::cout << "crash test: " << rounds << " rounds, " << kills << " kills (";
    bool first = true;
    for (auto& [kind, count] : killsByKind) {
        std::cout << (first ? "" : ", ") << kind << " " << count;
        first = false;
    }
    std::cout << "), " << completed << " runs completed unkilled, " << findings << " findings\n";
    // Findings give 1 and a clean run 0; 2 is kept for wrong arguments, so a script can tell them
    // apart.
    return findings == 0 ? 0 : 1;
}
