// How soon newcomers reach the economy's milestones: human-like players (the autoplayer with a
// tap skill) start from an empty save and play one session a day over simulated days, through
// the real scenes on a memory store. Each player runs in a process of its own (the run keeps
// process-wide flags), a few at a time; the table gives the median over the players of each
// skill.
//
//   railstop_progression [--sigmas 30,60,100] [--bias 40] [--players 5] [--days 35]
//                        [--session 12] [--jobs 6] [--fps 60]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "core/daily_rewards.h"
#include "core/game_manager.h"
#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "run/controller_score_top.h"
#include "scenes/catalogue.h"
#include "scenes/game.h"
#include "scenes/progression_data.h"

namespace rs {
namespace {

// The defaults give 15 players, five for each of three skills. The sigmas and the bias are in
// milliseconds, as the printed table labels them. parse() overwrites fields here before any player
// starts, and each forked child reads its own copy, so nothing changes them during a simulation.
struct Settings {
    std::vector<double> sigmas = {30, 60, 100};
    double bias = 40;
    int players = 5;
    int days = 35;
    double sessionMinutes = 12;
    int jobs = 6;
    int fps = 60;
    bool trace = false;  // each day's progress on standard error
};

// The milestones, in the order the table lists them.
const char* const kMilestones[] = {
    "first purchase",
    "first level-up",
    "first upgrade",
    "level 5",
    "first daily reward",
    "first new locomotive",
    "a bought locomotive's ability (its braking step 3)",
    "every shop model owned",
    "nothing left to buy",
};
constexpr int kMilestoneCount = sizeof kMilestones / sizeof *kMilestones;
// The values index kMilestones as well as the minutes and runs arrays of Outcome, whose length
// comes from the text table. A new milestone therefore needs a text and an enumerator at the same
// position.
enum Milestone {
    Purchase,
    LevelUp,
    Upgrade,
    Level5,
    Daily,
    Locomotive,
    Ability,
    EveryModel,
    AllBought
};

// A locomotive bought in the shop whose braking has reached the step that opens its ability.
bool boughtAbility(SettingsStore& store) {
    // All the conditions must hold for one and the same model. A free locomotive with braking step
    // 3 does not count, nor does a bought one still at step 2.
    for (const ModelEntry& m : catalogueModels())
        if (m.element == LW::Locomotive && m.price > 0 && m.ability != abilities::No &&
            store.getInt(m.productId) > 0 && store.getInt(brakingLevelKey(m.id)) >= 3)
            return true;
    return false;
}

// What one simulated player hands back. In minutes and runs, NAN means the milestone was never
// reached; play() fills them, as they have no initialiser. Every field is a double so that a
// single reader in decode() can handle them all, and a new field has to be added to encode() and
// decode() at the same place.
struct Outcome {
    double minutes[kMilestoneCount];
    double runs[kMilestoneCount];
    double longestGap = 0;  // minutes without a reward moment in the first two hours
    double played = 0;      // minutes in all
    double runsPlayed = 0;
    double fromRuns = 0, fromLevels = 0, fromDaily = 0;  // coins earned
    double medianScore = 0;
    double dailyDay = NAN;  // the day of play of the first daily reward
    double longestRun = 0;  // minutes, of the runs begun in the first two hours
    double dryRuns = 0;     // most runs in a row ending without a reward moment, first two hours
};

// Counts models, not copies: the comparison adds 0 or 1 for each. Free models are left out by the
// same price test as in shopModels(), which is what lets play() compare the two counts to tell
// that every shop model is owned.
int modelsOwned(SettingsStore& store, bool locomotivesOnly) {
    int n = 0;
    for (const ModelEntry& m : catalogueModels())
        if (m.price > 0 && (!locomotivesOnly || m.element == LW::Locomotive))
            n += store.getInt(m.productId) > 0;
    return n;
}

int shopModels() {
    int n = 0;
    for (const ModelEntry& m : catalogueModels()) n += m.price > 0;
    return n;
}

// A single sum over all upgrades is enough, because play() only looks for a change in it from one
// frame to the next and does not need to know which upgrade moved.
int upgradeSteps(SettingsStore& store) {
    int n = store.getInt(keys::kForest);
    for (const ModelEntry& m : catalogueModels())
        if (m.element == LW::Locomotive) n += store.getInt(brakingLevelKey(m.id));
    return n;
}

// Simulates one player over all the days and returns the measurements. It compares the saved
// values after each frame with those of the frame before, and reads rewards, purchases and
// upgrades from the differences, so the game itself needs no hooks for the bench.
Outcome play(const Settings& settings, double sigma, std::uint32_t seed) {
    Outcome out;
    std::fill(std::begin(out.minutes), std::end(out.minutes), NAN);
    std::fill(std::begin(out.runs), std::end(out.runs), NAN);
    // The store lives outside the day loop while the engine, log and autoplayer are made anew each
    // day. That carries progress from one session to the next, as a save does when an app is
    // restarted.
    MemoryStore store;
    writeFirstRunState(store, progression::experienceGetLevel().front());
    // Time moves by a fixed step, not by the clock, so simulated minutes do not depend on the
    // machine's speed. At 60 frames a second a 12-minute session takes 43,200 steps.
    const double frame = 1.0 / settings.fps;
    double played = 0;  // seconds over all sessions
    int runs = 0;
    double lastReward = 0;
    double dryRun = 0;
    std::vector<int> scores;
    DateTime day{2027, 3, 1, 18, 0};
    // Keeps only the first time a milestone is met; later calls return at once. The run count
    // includes the run under way, so a milestone met during the second run, 930 seconds into play,
    // is stored as run 2 and 15.5 minutes.
    auto reach = [&](Milestone m) {
        if (!std::isnan(out.minutes[m])) return;
        out.minutes[m] = played / 60;
        out.runs[m] = runs;
    };
    for (int d = 0; d < settings.days; ++d, day = day.plusDays(1)) {
        Log log;
        Engine engine({&store, nullptr, &log});
        resetRunFlags();
        registerGame(engine);
        // Each player and day gets its own seed: player 101 uses 101000 on the first day and
        // 101034 on the 35th. The ranges of neighbouring players stay apart as long as there are
        // at most 1000 days.
        engine.random().setSeed(seed * 1000u + static_cast<std::uint32_t>(d));
        engine.setLocalDate(day);
        AutoplayStyle style;
        style.skill = TapSkill{sigma, settings.bias};
        style.seed = seed * 1000u + static_cast<std::uint32_t>(d);
        Autoplay player(style);
        // These starting values are taken before the menu is loaded. Taken afterwards, a reward
        // paid during loading would already be part of them and would never show up as a change.
        bool gift = giftCollected(store, day);
        int level = store.getInt(keys::kLevelPlayer);
        int owned = modelsOwned(store, false), steps = upgradeSteps(store);
        int money = store.getInt(keys::kMoney);
        // The menu's first frame may already pay a daily reward.
        engine.loadSceneNow("Menu");
        std::string scene = "Menu";
        bool first = true;
        ControllerScore_Top* score = nullptr;
        double runBegan = played;
        bool rewardSinceRun = true;
        int lastScore = 0;
        double sessionStart = engine.time().time;
        // The session ends when the player, past its time, would start another run.
        while (true) {
            // The first pass skips the frame and only compares the store, so changes made by
            // loading the menu are noticed before any play time is added.
            if (!first) {
                engine.frame(frame, player.next(engine, frame));
                played += frame;
            }
            first = false;
            const std::string& now = engine.scene().name();
            if (now != scene) {
                if (settings.trace && d < 1)
                    std::fprintf(stderr, "  %.1f min: %s after score %d, level %d, coins %d\n",
                                 played / 60, now.c_str(), lastScore,
                                 store.getInt(keys::kLevelPlayer), store.getInt(keys::kMoney));
                // The scene being left was a run, so it is closed here with the score remembered
                // from its last frame. This has to come before lastScore is cleared below.
                if (scene == "Game") {
                    scores.push_back(lastScore);
                    // The limit of 7200 seconds, two hours of play, applies to the start of the
                    // run. One begun at minute 119 and ended at minute 125 counts with its full 6
                    // minutes.
                    if (runBegan <= 7200)
                        out.longestRun = std::max(out.longestRun, (played - runBegan) / 60);
                }
                scene = now;
                // The pointer belongs to a component of the scene just left, so it must be dropped
                // here and looked up again in the next run.
                score = nullptr;
                lastScore = 0;
                if (now == "Game") {
                    // The time is checked only on entering a run. One begun at minute 11 of a
                    // 12-minute session is played to its end, along with the menu visits after it,
                    // and the run that would follow is not counted because the break comes before
                    // the increment.
                    if (engine.time().time - sessionStart >= settings.sessionMinutes * 60) break;
                    ++runs;
                    runBegan = played;
                    // The run before this one ended without a reward moment between them.
                    if (!rewardSinceRun && played <= 7200)
                        dryRun += 1;
                    else
                        dryRun = 0;
                    out.dryRuns = std::max(out.dryRuns, dryRun);
                    rewardSinceRun = false;
                }
            }
            if (now == "Game") {
                if (!score) score = engine.scene().findComponent<ControllerScore_Top>();
                // The score is copied every frame because the component can no longer be asked
                // once the scene has changed.
                if (score) lastScore = score->Score;
            }
            int coins = store.getInt(keys::kMoney);
            int delta = coins - money;
            // Updated in every frame, even when no branch below books the difference. Otherwise
            // coins spent in a menu would be subtracted from the earnings of the next run.
            money = coins;
            bool rewarded = false;
            int nowLevel = store.getInt(keys::kLevelPlayer);
            // A frame's coins go to one source only, and a level change comes first. If a daily
            // reward falls in the same frame, gift stays false and the next frame records it, but
            // its coins have been booked under levels.
            if (nowLevel != level) {
                level = nowLevel;
                // A purchase in the same frame can make the difference negative; it then adds
                // nothing rather than lowering the coins earned.
                out.fromLevels += std::max(0, delta);
                rewarded = true;
                reach(LevelUp);
                if (level >= 5) reach(Level5);
            } else if (!gift && giftCollected(store, day)) {
                gift = true;
                out.fromDaily += std::max(0, delta);
                rewarded = true;
                reach(Daily);
                if (std::isnan(out.dailyDay)) out.dailyDay = d + 1;
            } else if (now == "Game") {
                out.fromRuns += delta;
            }
            // Purchases and upgrades are checked apart from the chain above, since they can happen
            // in the same frame as a level-up or daily reward.
            int nowOwned = modelsOwned(store, false);
            if (nowOwned != owned) {
                owned = nowOwned;
                rewarded = true;
                reach(Purchase);
                if (modelsOwned(store, true) > 0) reach(Locomotive);
                if (owned == shopModels()) reach(EveryModel);
            }
            int nowSteps = upgradeSteps(store);
            if (nowSteps != steps) {
                steps = nowSteps;
                rewarded = true;
                reach(Upgrade);
                if (boughtAbility(store)) reach(Ability);
            }
            if (rewarded) {
                rewardSinceRun = true;
                if (settings.trace && played <= 7200 && played - lastReward > 360)
                    std::fprintf(stderr, "  gap %.1f min before %.1f min (level %d coins %d)\n",
                                 (played - lastReward) / 60, played / 60, level, coins);
                if (played <= 7200)
                    out.longestGap = std::max(out.longestGap, (played - lastReward) / 60);
                lastReward = played;
                // Asked only in frames with a reward moment, and no more once the milestone is
                // recorded. The autoplayer's own choice of errand decides whether anything is left
                // to buy.
                if (std::isnan(out.minutes[AllBought]) &&
                    Autoplay::nextErrand(engine).kind == Autoplay::Errand::Kind::None)
                    reach(AllBought);
            }
        }
        if (settings.trace) {
            std::fprintf(
                stderr,
                "day %d %.0f min: level %d coins %d station %d owned %d train %s %s braking %d day "
                "%d\n",
                d + 1, played / 60, level, money, store.getInt(keys::kForest), owned,
                store.getString(keys::kLocomotive).c_str(), store.getString(keys::kWagon1).c_str(),
                store.getInt(brakingLevelKey(modelIdOf(store.getString(keys::kLocomotive)))),
                store.getInt(keys::kNumDay));
        }
    }
    // If the last reward of all came before the two-hour mark, the stretch from it up to the mark
    // counts too. A last reward at minute 90 gives a gap of 30 minutes.
    if (played > 7200 && lastReward < 7200)
        out.longestGap = std::max(out.longestGap, (7200 - lastReward) / 60);
    out.played = played / 60;
    out.runsPlayed = runs;
    std::sort(scores.begin(), scores.end());
    if (!scores.empty()) out.medianScore = scores[scores.size() / 2];
    return out;
}

// Writes one line of words separated by spaces, the form in which a child process passes its
// result to the parent. The order of the fields is the format: decode() reads them back by
// position.
std::string encode(const Outcome& o) {
    std::ostringstream s;
    s.precision(10);
    for (int i = 0; i < kMilestoneCount; ++i) s << o.minutes[i] << ' ' << o.runs[i] << ' ';
    s << o.longestGap << ' ' << o.played << ' ' << o.runsPlayed << ' ' << o.fromRuns << ' '
      << o.fromLevels << ' ' << o.fromDaily << ' ' << o.medianScore << ' ' << o.dailyDay << ' '
      << o.longestRun << ' ' << o.dryRuns << '\n';
    return s.str();
}

Outcome decode(const std::string& line) {
    Outcome o;
    std::istringstream s(line);
    auto read = [&](double& v) {
        std::string word;
        s >> word;
        // Stream extraction into a double does not accept "nan", which stands for every milestone
        // not reached, so each value is read as a word and converted here.
        v = word == "nan" ? NAN : std::strtod(word.c_str(), nullptr);
    };
    for (int i = 0; i < kMilestoneCount; ++i) {
        read(o.minutes[i]);
        read(o.runs[i]);
    }
    for (double* v : {&o.longestGap, &o.played, &o.runsPlayed, &o.fromRuns, &o.fromLevels,
                      &o.fromDaily, &o.medianScore, &o.dailyDay, &o.longestRun, &o.dryRuns})
        read(*v);
    return o;
}

// The median, a milestone never reached counting as later than any reached.
double median(std::vector<double> values) {
    // NAN compares false with everything, which would break the ordering std::sort requires, so
    // the comparison places it last explicitly. Of five players, three reaching a milestone gives
    // the latest of those three; with only two, the median is NAN and the table shows a dash.
    std::sort(values.begin(), values.end(), [](double a, double b) {
        return std::isnan(b) ? !std::isnan(a) : (!std::isnan(a) && a < b);
    });
    // With an even number of values this takes the upper of the two middle ones, not their mean:
    // the third of four.
    return values.empty() ? NAN : values[values.size() / 2];
}

std::string cell(double v, const char* format) {
    if (std::isnan(v)) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, format, v);
    return buf;
}

// One player to simulate. The pid and the read end of the pipe are set when its process starts,
// and text holds the encoded Outcome once that process has ended.
struct Job {
    double sigma;
    std::uint32_t seed;
    pid_t pid = -1;
    int fd = -1;
    std::string text;
};

// Forks a process for each player, gathers their results through pipes, then prints the table.
// Returns 0 on success and 1 if a pipe cannot be made; a failed player ends the program with 1 as
// well, so no table is printed from partial results.
int runAll(const Settings& settings) {
    std::vector<Job> jobs;
    for (double sigma : settings.sigmas)
        for (int p = 0; p < settings.players; ++p)
            jobs.push_back({sigma, static_cast<std::uint32_t>(101 + p), -1, -1, {}});
    auto started = std::chrono::steady_clock::now();
    std::size_t next = 0, running = 0, done = 0;
    // Waits for any one child to end, finds its job by pid and only then reads its pipe. The child
    // must therefore be able to write its whole result without a reader, which holds while the
    // line fits in the pipe's buffer; it is a few hundred bytes. A much longer result would have
    // to be read before waiting.
    auto collect = [&] {
        int status = 0;
        pid_t pid = ::wait(&status);
        for (Job& j : jobs) {
            if (j.pid != pid) continue;
            char buf[4096];
            ssize_t n;
            // The loop ends at end of file, which comes only when no write end is open. The parent
            // closes its own straight after the fork, and the child has already exited.
            while ((n = ::read(j.fd, buf, sizeof buf)) > 0)
                j.text.append(buf, static_cast<size_t>(n));
            ::close(j.fd);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || j.text.empty()) {
                std::fprintf(stderr, "player sigma %g seed %u failed\n", j.sigma, j.seed);
                std::exit(1);
            }
        }
        --running;
        ++done;
    };
    while (done < jobs.size()) {
        // Fills the free places, then waits for one child. With 15 players and 6 places, six start
        // at once and each one that ends makes room for the next; after the last start the outer
        // loop only collects.
        while (next < jobs.size() && running < static_cast<std::size_t>(settings.jobs)) {
            Job& j = jobs[next++];
            int fds[2];
            if (::pipe(fds) != 0) return 1;
            j.pid = ::fork();
            if (j.pid == 0) {
                ::close(fds[0]);
                // The child does its whole simulation here and leaves through _exit, so it never
                // returns into the scheduling loop and does not flush output buffers copied from
                // the parent.
                std::string line = encode(play(settings, j.sigma, j.seed));
                if (::write(fds[1], line.data(), line.size()) < 0) ::_exit(1);
                ::_exit(0);
            }
            ::close(fds[1]);
            j.fd = fds[0];
            ++running;
        }
        collect();
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    std::printf(
        "Newcomers from an empty save, one session of about %g minutes a day, %d days; "
        "taps late by %g ms; median of %d players each\n\n",
        settings.sessionMinutes, settings.days, settings.bias, settings.players);
    // Looking up by a double is exact here, because the keys and the table's columns come from the
    // same values in settings.sigmas. A sigma given twice pools its players: "30,30" with five
    // players shows two equal columns, each over ten.
    std::map<double, std::vector<Outcome>> bySigma;
    for (const Job& j : jobs) bySigma[j.sigma].push_back(decode(j.text));
    std::printf("| milestone |");
    for (double s : settings.sigmas) std::printf(" %g ms: runs | minutes |", s);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < settings.sigmas.size(); ++i) std::printf("---|---|");
    std::printf("\n");
    // The getter is a template parameter because the milestone rows pass lambdas that capture the
    // row index, while the rows further down pass plain function pointers.
    auto column = [&](double s, auto get) {
        std::vector<double> v;
        for (const Outcome& o : bySigma[s]) v.push_back(get(o));
        return median(v);
    };
    for (int m = 0; m < kMilestoneCount; ++m) {
        std::printf("| %s |", kMilestones[m]);
        for (double s : settings.sigmas)
            std::printf(
                " %s | %s |",
                cell(column(s, [&](const Outcome& o) { return o.runs[m]; }), "%.1f").c_str(),
                cell(column(s, [&](const Outcome& o) { return o.minutes[m]; }), "%.1f").c_str());
        std::printf("\n");
    }
    struct Row {
        const char* name;
        // A plain function pointer, so the lambdas in the table below cannot capture anything.
        double (*get)(const Outcome&);
        const char* format;
    };
    // Ratios are worked out for each player before the median is taken. Played time includes the
    // menus, so 600 coins in 420 minutes give 86 an hour, and minutes a run covers the time
    // between runs too. The divisor of at least 1 handles a player without a run.
    const Row rows[] = {
        {"longest stretch without a reward moment, first 2 h (minutes)",
         [](const Outcome& o) { return o.longestGap; }, "%.1f"},
        {"longest run begun in the first 2 h (minutes)",
         [](const Outcome& o) { return o.longestRun; }, "%.1f"},
        {"most runs in a row ending without a reward moment, first 2 h",
         [](const Outcome& o) { return o.dryRuns; }, "%.0f"},
        {"day of play of the first daily reward", [](const Outcome& o) { return o.dailyDay; },
         "%.0f"},
        {"median score of a run", [](const Outcome& o) { return o.medianScore; }, "%.0f"},
        {"minutes a run", [](const Outcome& o) { return o.played / std::max(1.0, o.runsPlayed); },
         "%.1f"},
        {"coins an hour from runs", [](const Outcome& o) { return o.fromRuns / o.played * 60; },
         "%.0f"},
        {"coins an hour from level rewards",
         [](const Outcome& o) { return o.fromLevels / o.played * 60; }, "%.0f"},
        {"coins an hour from daily rewards",
         [](const Outcome& o) { return o.fromDaily / o.played * 60; }, "%.0f"},
    };
    for (const Row& r : rows) {
        std::printf("| %s |", r.name);
        for (double s : settings.sigmas)
            std::printf(" %s ||", cell(column(s, r.get), r.format).c_str());
        std::printf("\n");
    }
    std::printf("\n%zu players, %.1f s on %d processes at most\n", jobs.size(), seconds,
                settings.jobs);
    return 0;
}

bool parse(int argc, char** argv, Settings& s) {
    // Options come in pairs of name and value. A name without a value is not reached by the loop
    // and is rejected at the end, where argc must be odd: the program's name plus whole pairs.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string name = argv[i], value = argv[i + 1];
        if (name == "--sigmas") {
            // The defaults are cleared first, so the given list replaces them. An empty list
            // leaves no sigma, and the final check refuses it.
            s.sigmas.clear();
            std::stringstream list(value);
            for (std::string item; std::getline(list, item, ',');)
                s.sigmas.push_back(std::stod(item));
        } else if (name == "--bias") {
            s.bias = std::stod(value);
        } else if (name == "--players") {
            s.players = std::stoi(value);
        } else if (name == "--days") {
            s.days = std::stoi(value);
        } else if (name == "--session") {
            s.sessionMinutes = std::stod(value);
        } else if (name == "--jobs") {
            // At least one place is needed, or runAll() would wait without ever starting a child.
            // A value of 0 becomes 1, and 20 becomes 6.
            s.jobs = std::clamp(std::stoi(value), 1, 6);
        } else if (name == "--trace") {
            s.trace = value == "on";
        } else if (name == "--fps") {
            s.fps = std::stoi(value);
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !s.sigmas.empty() && s.players > 0 && s.days > 0 && s.fps > 0;
}

}  // namespace
}  // namespace rs

int main(int argc, char** argv) {
    rs::Settings settings;
    if (!rs::parse(argc, argv, settings)) {
        std::fprintf(stderr,
                     "usage: railstop_progression [--sigmas 30,60,100] [--bias 40] [--players 5] "
                     "[--days 35] [--session 12] [--jobs 6] [--fps 60]\n");
        return 2;
    }
    return rs::runAll(settings);
}
