// Rounds of autoplayed play on one save, each killed at a random moment or before the N-th store
// system call of a random kind.
#include "random_rounds.h"

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <random>

#include "reference_runs.h"

namespace fs = std::filesystem;

namespace rs::crash {

namespace {

// Carries one save through many rounds and compares what each leaves with a reference run of the
// same play. A probe run first counts the store calls of each kind, so that kills can be aimed at
// calls likely to happen. A round then reads the store, runs the game under the shim, reads the
// store again, looks for that state in the reference's journal and restarts the game. The next
// round goes on from the store this leaves, except where a round deliberately begins with no save
// or a damaged one.
struct Round {
    unsigned seed = 1;
    std::string date = "2026-01-05";
    double at = 60;  // seconds of game time
};

// These options and the command line of argumentsFor must describe the same play. A setting
// changed in only one of them makes the reference diverge and reports findings the game did not
// cause.
Options optionsFor(const Round& round, const std::string& store) {
    Options options;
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

// The game plays on the default save of its data directory (XDG_DATA_HOME): a damaged file there
// is moved aside, where one named with --store would be refused.
std::vector<std::string> argumentsFor(const Round& round, const std::string& game) {
    return {game,
            "--headless",
            "--autoplay",
            "--autoplay-miss",
            "5",
            "--seed",
            std::to_string(round.seed),
            "--date",
            round.date,
            "--fps",
            "60",
            "--at",
            std::to_string(round.at)};
}

std::string garbage(std::size_t size, std::mt19937& random) {
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened reads as empty, so it never equals the garbage it is compared with.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int randomRounds(const Setup& setup, int rounds) {
    const std::string& dir = setup.dir;
    const std::string& game = setup.game;
    const std::string& shim = setup.shim;
    const unsigned seed = setup.seed;
    const std::string dataHome = dir + "/play", store = dataHome + "/railstop/settings.db";
    fs::create_directories(dataHome + "/railstop");
    const std::string config = setup.configSetting();

    // The names must be the shim's own, and "rename" must stay at index 8, which damaged rounds
    // pick by number.
    const std::vector<std::string> kinds = {"open", "read",  "write",  "sync",  "truncate",
                                            "lock", "close", "unlink", "rename"};
    // One generator feeds the whole run, so an added or dropped draw changes every later round of
    // the same seed. Timed kills still vary with the machine's speed.
    std::mt19937 random(seed);

    // How many calls of each kind a whole round makes, from a fresh store, to aim the kills.
    Round probe{seed, "2026-01-05", 240};
    std::map<std::string, long> perRound;
    {
        fs::create_directories(dir + "/probe");
        // No kill is set here: the shim writes its counts only when the process exits normally.
        runProgram(argumentsFor(probe, game),
                   {"LD_PRELOAD=" + shim, "XDG_DATA_HOME=" + dir + "/probe",
                    "RAILSTOP_KILL_PATH=" + dir + "/probe/railstop/settings.db",
                    "RAILSTOP_KILL_COUNTS=" + dir + "/probe/counts", config});
        for (auto& [kind, count] : readCounts(dir + "/probe/counts")) perRound[kind] = count;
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
        // Drawn in undamaged rounds too, and kept to compare with the files after the round.
        const std::string garbageDb = garbage(4096, random), garbageWal = garbage(8192, random);
        if (damaged) {
            for (const char* suffix : {"", "-wal", "-journal", "-shm"}) fs::remove(store + suffix);
            writeBytes(store, garbageDb);
            writeBytes(store + "-wal", garbageWal);
        }
        // Stays empty in a damaged round: with the old save moved aside, play begins from nothing.
        State before;
        std::string problem;
        if (!damaged && !readStore(store, dir + "/check", before, problem)) {
            std::cout << "round " << r << ": FINDING before the round: " << problem << '\n';
            ++findings;
            break;
        }
        // With seed 1, round 12 plays seed 7919 + 12 = 7931 on 2026-01-13. Days run from 01 to 28
        // and start over, and neighbouring base seeds share no round seed within 7919 rounds.
        Round round{seed * 7919u + static_cast<unsigned>(r),
                    "2026-01-" + std::string(r % 28 < 9 ? "0" : "") + std::to_string(r % 28 + 1),
                    std::uniform_real_distribution<double>(10, 300)(random)};
        std::vector<std::string> env = {"LD_PRELOAD=" + shim, "XDG_DATA_HOME=" + dataHome,
                                        "RAILSTOP_KILL_PATH=" + store, config};
        std::string how;
        double killAfter = 0;
        // Nine kinds and two spare values: 0 to 8 pick a kind, 9 and 10 a timed kill, so about 2
        // rounds in 11 are timed before the damaged ones are adjusted.
        std::size_t choice = random() % (kinds.size() + 2);
        if (damaged && random() % 2 == 0) choice = 8;  // the renames of the move
        if (choice >= kinds.size()) {
            killAfter = std::uniform_real_distribution<double>(0.001, 0.08)(random);
            how = "at " + std::to_string(static_cast<int>(killAfter * 1000)) + " ms";
        } else {
            const std::string& kind = kinds[choice];
            // Calls grow with the length of play; aim within this round's.
            double share = std::min(1.0, 0.2 + round.at / probe.at);
            // A round of 60 s gets the share 0.2 + 60 / 240 = 0.45, so 1000 probed writes put the
            // kill at one of the first 450. From 192 s on the share is 1. A kind the probe never
            // saw still gives 1, which keeps the modulo below from dividing by zero.
            long most =
                std::max(1L, static_cast<long>(static_cast<double>(perRound[kind]) * share));
            long at = 1 + static_cast<long>(random() % static_cast<unsigned long>(most));
            // The probe had no damaged save to move, so its count is no guide to these renames.
            if (kind == "rename") at = 1 + static_cast<long>(random() % 3);
            env.push_back("RAILSTOP_KILL_CALL=" + kind);
            env.push_back("RAILSTOP_KILL_AT=" + std::to_string(at));
            how = "before " + kind + " #" + std::to_string(at);
        }
        Outcome outcome = runProgram(argumentsFor(round, game), env, killAfter);
        if (outcome.killed) {
            ++kills;
            ++killsByKind[choice >= kinds.size() ? "random moment" : kinds[choice]];
        } else if (outcome.status == 0) {
            // The chosen call never came, or the game ended before the timer did.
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
            break;
        }
        if (!stillDamaged) {
            // The reference starts from the state read before the round and writes to a path of
            // its own, leaving the store under test alone.
            Journal journal =
                playReference(optionsFor(round, dir + "/reference/save.db"), before, {}, 1).journal;
            State all = journal.after(before, journal.writes.size());
            // A killed round may have stopped at an earlier boundary, so finding its state in the
            // journal is enough. A round that ended by itself must hold every write, which the
            // next branch checks against `all`.
            if (!journal.boundaryOf(before, after, INT_MAX)) {
                std::cout << "round " << r << " (" << how
                          << "): FINDING: the store holds no state the game committed ("
                          << describeDifference(all, after) << "; " << journal.writes.size()
                          << " writes in the reference)\n";
                ++findings;
            } else if (!outcome.killed && !(after == all)) {
                std::cout << "round " << r << ": FINDING: a run that ended by itself lost writes ("
                          << describeDifference(all, after) << ")\n";
                ++findings;
            }
            for (const std::string& p : journal.problems) {
                std::cout << "round " << r << ": FINDING: " << p << '\n';
                ++findings;
            }
        }

        // The reopened game starts on the store as it is, moving nothing aside.
        Restart start = restartGame(setup, store, dataHome);
        if (damaged) {
            // The damaged pair went aside together, under one name, bytes intact.
            std::string why;
            // Two files are expected whether the killed round moved them or the restart did, since
            // the search covers both.
            if (start.movedAside.size() != 2)
                why = std::to_string(start.movedAside.size()) + " files moved aside";
            for (const std::string& name : start.movedAside) {
                // The length test keeps substr's start from wrapping below zero. A name ending in
                // "-wal" is paired with the same name without it, and any other with "-wal" added.
                bool isWal = name.size() > 4 && name.substr(name.size() - 4) == "-wal";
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
            // Left in place, these would count against the next round's restart.
            for (const std::string& name : start.movedAside) fs::remove(name);
            // Complaining about the damage was right here, so only a bad exit status or a repair
            // can still fail this round below.
            start.complained = false;
            start.movedAside.clear();
        }
        if (start.outcome.status != 0 || start.complained || !start.movedAside.empty() ||
            start.repaired) {
            std::cout << "round " << r << " (" << how << "): FINDING: the game did not start "
                      << "cleanly (status " << start.outcome.status << ")\n"
                      << start.outcome.output << '\n';
            ++findings;
            // The next round would build on this store, so the run stops here.
            break;
        }
        if ((r + 1) % 100 == 0)
            std::cout << "round " << r + 1 << ": " << kills << " kills, " << completed
                      << " runs completed, " << findings << " findings\n"
                      << std::flush;
    }
    std::cout << "random rounds: " << rounds << " rounds, " << kills << " kills (";
    bool first = true;
    // Kinds that killed nothing have no entry; the numbers listed add up to `kills`.
    for (auto& [kind, count] : killsByKind) {
        std::cout << (first ? "" : ", ") << kind << " " << count;
        first = false;
    }
    std::cout << "), " << completed << " runs completed unkilled, " << findings << " findings\n";
    return findings;
}

}  // namespace rs::crash
