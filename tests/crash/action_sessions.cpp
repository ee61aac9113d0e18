// Scripted sessions that do each player action, killed before every system call that can change
// the save.
//
// A session is a save set up beforehand and a driver script cut into steps, each named after the
// action it does. Before each step the script prints a marker (`print count "step N"`, which
// answers at once and touches nothing), so the output of a killed game says which step it was
// in. The same script played in memory gives the boundaries; after each kill the save must hold
// the state at one of them, reached no later than the end of the step the kill fell in.
#include "action_sessions.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <iostream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "core/player_state.h"
#include "reference_runs.h"
#include "scenes/catalogue.h"
#include "scenes/progression_data.h"

namespace fs = std::filesystem;

namespace rs::crash {

namespace {

struct Step {
    std::string action;    // what the player does, as the table of kills names it
    std::string commands;  // driver commands, one a line
};

struct Session {
    std::string name;
    bool firstLaunch = false;        // no save at all: the game's very first start
    std::string setUp;               // commands played on a new save first, never killed
    std::vector<std::string> extra;  // more of the game's options (--date, --autoplay-miss ...)
    std::vector<Step> steps;
};

const char* const kStartUp = "start-up (opening the save)";
const char* const kFirstLaunch = "first launch (the first-run set-up)";
const char* const kClosing = "closing (the last checkpoint)";

// ---- The sessions ----------------------------------------------------------------------------

const std::string kCell = "@ControllerCellCreateTrain#";
const std::string kIntoDepot = "tap \"Button Depot\"\nwait 1.5\n";
const std::string kLeaveDepot = "key back\nwait 1.5\n";
// Into the shop and back, so that the menu opens again (and grants what is due).
const std::string kReopenMenu = "tap \"Button Shop\"\nwait 1.5\ntap \"Button Back\"\nwait 1.5\n";
// The menu opened again on a new day shows the daily reward; its button takes it.
const std::string kTakeDailyReward =
    kReopenMenu + "wait 0.5\ntap \"Button Ok (Daily Reward)\"\nwait 0.5\n";
// Flicks that carry the shop's list to its bottom (the wagons).
const std::string kToBottom = "drag 270 800 270 100 0.2\ndrag 270 800 270 100 0.2\nwait 3\n";
// From the bottom, up by about a screen: the locomotives.
const std::string kToLocomotives = "drag 270 200 270 900 1.5\nwait 3\n";
// Autoplay that lets every second stop fail and closes the game-over panel: one good stop a
// run, one experience point a run.
const std::vector<std::string> kOneStopRuns = {"--autoplay", "--autoplay-miss", "2",
                                               "--autoplay-continue", "close"};

std::string tapCell(int cell, const std::string& settle = "frames 3") {
    return "tap " + kCell + std::to_string(cell) + "\n" + settle + "\n";
}

// The shop's buy button of a model: its cell counted from the top, as the driver counts.
std::string tapBuy(const std::string& productId) {
    int n = static_cast<int>(shopCoinOffers().size() + shopMaps().size());
    for (LW kind : {LW::Locomotive, LW::Wagon})
        for (const ModelEntry& m : catalogueModels()) {
            if (m.element != kind) continue;
            if (m.productId == productId)
                return "tap @ButtonCell#" + std::to_string(n) + "\nwait 0.5\n";
            ++n;
        }
    return "";
}

// The models of a kind that the shop sells to a player at `level`.
std::vector<std::string> onSale(LW kind, int level) {
    std::vector<std::string> ids;
    for (const ModelEntry& m : catalogueModels())
        if (m.element == kind && m.price > 0 && m.levelNeeded <= level) ids.push_back(m.productId);
    return ids;
}

int experienceNeeded(int level) {
    return progression::experienceGetLevel()[static_cast<std::size_t>(level)];
}

// A player at `level` whose reward for it is collected, `shortOf` points short of the next.
std::string playerAt(int level, int shortOf) {
    int need = experienceNeeded(level);
    return "set int LevelPlayer " + std::to_string(level) + "\nset int MaxExperience " +
           std::to_string(need) + "\nset int Experience " + std::to_string(need - shortOf) +
           "\nset str " + std::to_string(level) + " Open\n";
}

// Into the depot, each car picked up from its cell and put into the train (an empty place of
// it, or a car of it to swap with), more steps, and out again, which saves the train.
void addDepotVisit(Session& session, const std::vector<std::pair<int, std::string>>& moves,
                   const std::vector<Step>& more = {}) {
    session.steps.push_back({"depot: enter", kIntoDepot});
    for (const auto& [from, to] : moves) {
        session.steps.push_back({"depot: pick up", tapCell(from, "frames 2")});
        bool swap = to.rfind(kCell, 0) == 0;
        session.steps.push_back({swap ? "depot: swap" : "depot: place (into an empty place)",
                                 "tap " + to + "\nframes 3\n"});
    }
    session.steps.insert(session.steps.end(), more.begin(), more.end());
    session.steps.push_back({"depot: leave (save)", kLeaveDepot});
}

std::vector<Session> buildSessions() {
    std::vector<Session> sessions;
    sessions.push_back(
        {"first-launch", true, "", {}, {{"menu after the first launch", "wait 2\n"}}});

    // A boxcar, a coal hopper and a second locomotive wait in the grid (cells 4, 5 and 1) beside
    // the starting train's locomotive and first coach (cells 0 and 2); the train's last place
    // is empty (cell 3, the second coach, waits in the grid). The depot's hint for a first visit
    // has been seen.
    Session depot{"depot",
                  false,
                  "wait 0.5\nset int WF1R 1\nset int WF3 1\nset int LF1O 1\n"
                  "set int number_locomotives_wagons 6\nset str Wagon_2 \"\"\n"
                  "set str DepotHint Seen\n",
                  {},
                  {}};
    // The boxcar into the empty place, recoloured; then the other locomotive and the hopper
    // swapped in; then the first locomotive and a coach swapped back.
    addDepotVisit(depot, {{4, "@CellReadyTrain#2"}},
                  {{"depot: recolour", tapCell(4, "wait 1") + "tap @SelectColorLW#13\nframes 3\n"},
                   {"depot: put back", "tap-at 10 950\nframes 3\n"}});
    addDepotVisit(depot, {{1, kCell + "0"}, {5, kCell + "2"}});
    addDepotVisit(depot, {{0, kCell + "1"}, {2, kCell + "4"}});
    sessions.push_back(std::move(depot));

    // Two videos, then both copies of every wagon and locomotive on sale, as the 15 cells allow,
    // to a rich player of level 10 who has taken today's reward.
    {
        const int kShopLevel = 10;
        Session shop{"shop",
                     false,
                     "wait 0.5\n" + playerAt(kShopLevel, 50) +
                         "set int money_all 100000\nset int Forest 3\nset int NumberCells 15\n" +
                         kTakeDailyReward,
                     {},
                     {{"shop: enter", "tap \"Button Shop\"\nwait 1.5\n"},
                      {"shop: video reward", "tap @ButtonCell#0\nwait 8\n"},
                      {"shop: video reward", "tap @ButtonCell#0\nwait 8\n"},
                      {"shop: scroll", kToBottom}}};
        for (const std::string& wagon : onSale(LW::Wagon, kShopLevel))
            for (int copy = 0; copy < 2; ++copy)
                shop.steps.push_back({"shop: buy a wagon", tapBuy(wagon)});
        shop.steps.push_back({"shop: scroll", kToLocomotives});
        for (const std::string& locomotive : onSale(LW::Locomotive, kShopLevel))
            for (int copy = 0; copy < 2; ++copy)
                shop.steps.push_back({"shop: buy a locomotive", tapBuy(locomotive)});
        shop.steps.push_back({"shop: leave", "tap \"Button Back\"\nwait 2\n"});
        sessions.push_back(std::move(shop));
    }

    // Both upgrades to the top, a step of each in turn; a second tap within 0.4 s of a bought
    // step is taken for a double tap, so the taps are 0.25 s apart.
    {
        Session upgrades{"upgrades",
                         false,
                         "wait 0.5\nset int money_all 40000\n",
                         {},
                         {{"upgrades: open the panel", "tap \"Button Upgrade\"\nwait 0.2\n"}}};
        for (int level = 0; level < 5; ++level) {
            upgrades.steps.push_back(
                {level == 2 ? "upgrades: station step 2 to 3 (15 cells)" : "upgrades: station step",
                 "tap \"Button Buy Station\"\nwait 0.25\n"});
            upgrades.steps.push_back(
                {"upgrades: braking step", "tap \"Button Buy Train\"\nwait 0.25\n"});
        }
        upgrades.steps.push_back(
            {"upgrades: close the panel", "tap \"Button Upgrade\"\nwait 0.5\n"});
        sessions.push_back(std::move(upgrades));
    }

    // One point short of each kind of level reward: coins (1, 5, 7), a locomotive in the shop
    // (2), the daily rewards (6). The autoplayer plays runs of one good stop, and closes the
    // panels.
    for (int level : {0, 1, 4, 5, 6})
        sessions.push_back({"level-up-" + std::to_string(level + 1),
                            false,
                            "wait 0.5\n" + playerAt(level, 1),
                            kOneStopRuns,
                            {{"", "wait 40\n"}}});

    // Seven days in a row and an eighth, which starts the series again; the first day's reward
    // is taken in the set-up.
    {
        Session daily{"daily", false, "wait 0.5\n" + playerAt(6, 50) + kTakeDailyReward, {}, {}};
        for (int day = 6; day <= 13; ++day) {
            std::string date =
                "2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T09:30";
            daily.steps.push_back({"daily reward", "set date " + date + "\n" + kTakeDailyReward});
        }
        sessions.push_back(std::move(daily));
    }

    // Runs with every third stop failed and continued for coins while the wallet can pay: the
    // stops' pay and score, the continues, the runs' ends and the points in the menu.
    sessions.push_back({"runs",
                        false,
                        "wait 0.5\nset int money_all 1500\n",
                        {"--autoplay", "--autoplay-miss", "3", "--autoplay-continue", "coins"},
                        {{"", "wait 240\n"}}});
    return sessions;
}

const std::vector<Session>& sessions() {
    static const std::vector<Session> all = buildSessions();
    return all;
}

// ---- Playing a session -----------------------------------------------------------------------

std::string marker(std::size_t step) {
    return "print count \"step " + std::to_string(step) + "\"";
}

// The script of a session, line by line with the step of each; the last step is the closing.
std::vector<ScriptLine> scriptOf(const Session& session) {
    std::vector<ScriptLine> lines;
    const int closing = static_cast<int>(session.steps.size()) + 1;
    for (std::size_t s = 0; s < session.steps.size(); ++s) {
        const int step = static_cast<int>(s) + 1;
        lines.push_back({marker(s + 1), step});
        std::istringstream commands(session.steps[s].commands);
        for (std::string line; std::getline(commands, line);)
            if (!line.empty()) lines.push_back({line, step});
    }
    lines.push_back({marker(static_cast<std::size_t>(closing)), closing});
    return lines;
}

// The name of a step; "" for a step of autoplay, whose actions are named by what they write.
std::string actionOf(const Session& session, int step) {
    if (step <= 0) return session.firstLaunch ? kFirstLaunch : kStartUp;
    if (step > static_cast<int>(session.steps.size())) return kClosing;
    return session.steps[static_cast<std::size_t>(step - 1)].action;
}

// An action the autoplayer did, named by the writes between two boundaries.
std::string actionWriting(const Journal& journal, const State& start, std::size_t from,
                          std::size_t to) {
    std::set<std::string> written;
    for (std::size_t i = from; i < to; ++i) written.insert(journal.writes[i].key);
    auto has = [&](std::string_view key) { return written.count(std::string(key)) > 0; };
    auto only = [&](std::string_view key) { return written.size() == 1 && has(key); };
    if (has(keys::kLevelPlayer)) return "level-up with its reward";
    if (has(keys::kNumDay)) return "daily reward";
    if (has(keys::kTopScore)) return "a stop's pay and score";
    if (only(keys::kExperience)) return "an experience point in the menu";
    if (only(keys::kMoney)) {
        const std::string money(keys::kMoney);
        int before = journal.after(start, from).ints[money];
        return journal.after(start, to).ints[money] > before ? "a stop's pay" : "continue by coins";
    }
    if (only(keys::kTip)) return "the run's tip";
    std::string names = "writing";
    for (const std::string& key : written) names += " '" + key + "'";
    return names;
}

// The action under way when a game was killed in `step` with `next` the first write its save
// does not hold. While a checkpoint holds the file the store queues writes, so the action whose
// writes were going in may be one of an earlier step: the one `next` belongs to, if the game
// had made it by then; else the step itself.
std::string actionAt(const Session& session, const Journal& journal, const State& start, int step,
                     std::size_t next) {
    if (next >= journal.writes.size() || journal.writeSteps[next] > step) {
        std::string named = actionOf(session, step);
        return named.empty() ? "autoplay, between actions" : named;
    }
    std::string named = actionOf(session, journal.writeSteps[next]);
    if (!named.empty()) return named;
    for (std::size_t b = 1; b < journal.boundaries.size(); ++b)
        if (journal.boundaries[b].writes > next)
            return actionWriting(journal, start, journal.boundaries[b - 1].writes,
                                 journal.boundaries[b].writes);
    return "autoplay, between actions";
}

// The step a killed game was in: the last marker it printed.
int stepReached(const std::string& output) {
    const std::string prefix = "count \"step ";
    std::size_t at = output.rfind(prefix);
    return at == std::string::npos ? 0 : std::atoi(output.c_str() + at + prefix.size());
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::trunc) << text;
}

void copyTree(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive);
}

// A session made ready for its kills: its first save, its reference, and how many calls that
// can change the save an untouched run makes.
struct Prepared {
    const Session* session = nullptr;
    unsigned seed = 0;
    std::string dir;                     // the session's scratch directory
    std::string initial;                 // the directory of the save every kill starts from
    std::string scriptPath;              // the driver script
    std::vector<std::string> arguments;  // the game's, without --store
    State start;
    Reference reference;
    long changes = 0;
    std::vector<std::string> problems;  // findings about the session as a whole
};

std::vector<std::string> gameArguments(const Setup& setup, const Session& session, unsigned seed,
                                       const std::string& script) {
    std::vector<std::string> arguments = {setup.game, "--headless", "--seed", std::to_string(seed),
                                          "--fps",    "60",         "--date", "2026-03-05T18:00",
                                          "--script", script};
    arguments.insert(arguments.end(), session.extra.begin(), session.extra.end());
    return arguments;
}

std::vector<std::string> withStore(std::vector<std::string> arguments, const std::string& store) {
    arguments.push_back("--store");
    arguments.push_back(store);
    return arguments;
}

// Runs work(i, worker) for every i below `count`, `jobs` at a time; each worker is numbered, so
// that it can keep a scratch directory of its own.
void inParallel(std::size_t count, int jobs, const std::function<void(std::size_t, int)>& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < jobs; ++w)
        workers.emplace_back([&, w] {
            for (std::size_t i; (i = next++) < count;) work(i, w);
        });
    for (std::thread& w : workers) w.join();
}

// Its script and its first save, made by the set-up played untouched on a new save.
Prepared makeFirstSave(const Setup& setup, const Session& session, unsigned seed) {
    Prepared p;
    p.session = &session;
    p.seed = seed;
    p.dir = setup.dir + "/sessions/" + session.name + "-" + std::to_string(seed);
    p.initial = p.dir + "/initial";
    p.scriptPath = p.dir + "/script.txt";
    fs::create_directories(p.initial);
    std::string script;
    for (const ScriptLine& line : scriptOf(session)) script += line.text + "\n";
    writeText(p.scriptPath, script);
    p.arguments = gameArguments(setup, session, seed, p.scriptPath);

    if (!session.firstLaunch) {
        writeText(p.dir + "/set-up.txt", session.setUp);
        auto setUp = gameArguments(setup, session, seed, p.dir + "/set-up.txt");
        Outcome made =
            runProgram(withStore(setUp, p.initial + "/save.db"), {setup.configSetting()});
        if (made.status != 0)
            p.problems.push_back("its set-up failed (status " + std::to_string(made.status) +
                                 "):\n" + made.output);
    }
    std::string problem;
    if (!readStore(p.initial + "/save.db", p.dir + "/check", p.start, problem))
        p.problems.push_back("its first save is damaged: " + problem);
    return p;
}

// Forks the crash test itself: never while other threads run.
void playReferenceOf(Prepared& p) {
    const Session& session = *p.session;
    // The reference plays beside a copy of the first save, whose neighbours (the analytics log,
    // the games profile) it reads as the real game does.
    copyTree(p.initial, p.dir + "/reference");
    ParseResult parsed =
        parseCommandLine(std::vector<std::string>(p.arguments.begin() + 1, p.arguments.end()));
    parsed.options.store = p.dir + "/reference/save.db";
    const int closing = static_cast<int>(session.steps.size()) + 1;
    p.reference = playReference(parsed.options, p.start, scriptOf(session), closing);
    if (!p.reference.ok) p.problems.push_back("its reference run failed");
    for (const std::string& why : p.reference.journal.problems)
        p.problems.push_back("the game broke the store's contract: " + why);
}

// Untouched, the real game must play the reference's session to the same end; it counts the
// calls that change the save on the way.
void probe(const Setup& setup, Prepared& p) {
    copyTree(p.initial, p.dir + "/probe");
    Outcome probe =
        runProgram(withStore(p.arguments, p.dir + "/probe/save.db"),
                   {"LD_PRELOAD=" + setup.shim, "RAILSTOP_KILL_PATH=" + p.dir + "/probe/save.db",
                    "RAILSTOP_KILL_COUNTS=" + p.dir + "/counts", setup.configSetting()});
    p.changes = countOf(p.dir + "/counts", "change");
    State end;
    std::string problem;
    const Journal& journal = p.reference.journal;
    if (probe.status != 0)
        p.problems.push_back("an untouched run failed (status " + std::to_string(probe.status) +
                             "):\n" + probe.output);
    else if (!readStore(p.dir + "/probe/save.db", p.dir + "/check", end, problem))
        p.problems.push_back("an untouched run left a damaged save: " + problem);
    else if (!(end == journal.after(p.start, journal.writes.size())))
        p.problems.push_back(
            "an untouched run ends on another state than its reference (" +
            describeDifference(journal.after(p.start, journal.writes.size()), end) + ")");
    else if (probe.output.size() < p.reference.output.size() ||
             probe.output.compare(probe.output.size() - p.reference.output.size(),
                                  std::string::npos, p.reference.output) != 0)
        p.problems.push_back("an untouched run answers otherwise than its reference");
}

// ---- One kill --------------------------------------------------------------------------------

struct Kill {
    int step = 0;
    std::string action;
    bool killed = false;
    bool behind = false;  // on a boundary from before the step began (writes still queued)
    std::string finding;
};

std::string describeWrite(const Journal& journal, std::size_t index) {
    const Write& w = journal.writes[index];
    return "'" + w.key + "' = " + (w.isInt ? std::to_string(w.intValue) : "\"" + w.text + "\"");
}

// Why `state` is no boundary of the reference up to the end of the kill's step, in a few words.
std::string explainState(const Prepared& p, const State& state) {
    const Journal& journal = p.reference.journal;
    std::size_t held = journal.prefixHeld(p.start, state);
    if (held > 0 && held < journal.writes.size()) {
        return "half an action: it holds the session's writes up to " +
               describeWrite(journal, held - 1) + " but not " + describeWrite(journal, held);
    }
    if (journal.boundaryOf(p.start, state, INT_MAX))
        return "a state the session reaches only after the step the kill fell in";
    return "a state the session never had (" +
           describeDifference(journal.after(p.start, journal.writes.size()), state) + ")";
}

Kill killOnce(const Setup& setup, const Prepared& p, long n, const std::string& work) {
    Kill kill;
    const std::string play = work + "/play", store = play + "/save.db";
    copyTree(p.initial, play);
    Outcome outcome = runProgram(
        withStore(p.arguments, store),
        {"LD_PRELOAD=" + setup.shim, "RAILSTOP_KILL_PATH=" + store, "RAILSTOP_KILL_CALL=change",
         "RAILSTOP_KILL_AT=" + std::to_string(n), setup.configSetting()});
    const Journal& journal = p.reference.journal;
    kill.killed = outcome.killed;
    kill.step = outcome.killed ? stepReached(outcome.output)
                               : static_cast<int>(p.session->steps.size()) + 1;
    kill.action = actionOf(*p.session, kill.step);
    if (kill.action.empty()) kill.action = "autoplay";
    if (!outcome.killed && outcome.status != 0) {
        kill.finding = "the game failed with status " + std::to_string(outcome.status);
        return kill;
    }
    State state;
    std::string problem;
    if (!readStore(store, work + "/check", state, problem)) {
        kill.finding = problem;
        return kill;
    }
    auto at = journal.boundaryOf(p.start, state, kill.step);
    std::size_t next = at ? journal.boundaries[*at].writes : journal.prefixHeld(p.start, state);
    kill.action = actionAt(*p.session, journal, p.start, kill.step, next);
    if (!at) {
        kill.finding = explainState(p, state);
        return kill;
    }
    if (!outcome.killed && *at + 1 != journal.boundaries.size()) {
        kill.finding = "a run that ended by itself lost writes";
        return kill;
    }
    std::size_t stepBegan = 0;
    while (stepBegan + 1 < journal.boundaries.size() &&
           journal.boundaries[stepBegan + 1].step < kill.step)
        ++stepBegan;
    kill.behind = *at < stepBegan;

    Restart restart = restartGame(setup, store);
    if (restart.outcome.status != 0 || restart.complained || !restart.movedAside.empty())
        kill.finding = "the game did not start cleanly on the save (status " +
                       std::to_string(restart.outcome.status) + "): " + restart.outcome.output;
    else if (restart.repaired)
        kill.finding = "the game had to mend the save: " + restart.outcome.output;
    return kill;
}

// ---- The table -------------------------------------------------------------------------------

struct Tally {
    long kills = 0, findings = 0, behind = 0;
    std::vector<std::string> examples;
};

void printTable(const std::vector<std::string>& order, const std::map<std::string, Tally>& rows) {
    std::size_t width = 26;
    for (const std::string& action : order) width = std::max(width, action.size());
    auto line = [&](const std::string& action, const Tally& t) {
        std::cout << "| " << std::left << std::setw(static_cast<int>(width)) << action << " | "
                  << std::right << std::setw(6) << t.kills << " | " << std::setw(8) << t.findings
                  << " | " << std::setw(6) << t.behind << " |\n";
    };
    std::cout << "| " << std::left << std::setw(static_cast<int>(width)) << "action"
              << " |  kills | findings | behind |\n"
              << "|" << std::string(width + 2, '-') << "|--------|----------|--------|\n";
    auto add = [](Tally& sum, const Tally& t) {
        sum.kills += t.kills;
        sum.findings += t.findings;
        sum.behind += t.behind;
    };
    Tally total, outside, steps;
    for (const std::string& action : order) {
        const Tally& t = rows.at(action);
        line(action, t);
        add(total, t);
        if (action == kStartUp || action == kFirstLaunch) continue;
        add(outside, t);
        if (action != kClosing) add(steps, t);
    }
    line("all", total);
    line("all outside start-up", outside);
    line("all in the sessions' steps", steps);
}

void showReference(const Prepared& p) {
    const Journal& journal = p.reference.journal;
    std::cout << "session " << p.session->name << " (seed " << p.seed
              << "): " << journal.writes.size() << " writes, " << journal.boundaries.size()
              << " boundaries, " << p.changes << " calls that change the save\n";
    std::size_t b = 0;
    for (std::size_t i = 0; i <= journal.writes.size(); ++i) {
        while (b < journal.boundaries.size() && journal.boundaries[b].writes == i) {
            std::cout << "    -- boundary (" << actionOf(*p.session, journal.boundaries[b].step)
                      << ")\n";
            ++b;
        }
        if (i < journal.writes.size())
            std::cout << "  step " << journal.writeSteps[i] << " ["
                      << actionOf(*p.session, journal.writeSteps[i]) << "] "
                      << describeWrite(journal, i) << '\n';
    }
    for (const std::string& why : p.problems) std::cout << "FINDING: " << why << '\n';
    std::cout << "the driver's answers:\n" << p.reference.output;
}

}  // namespace

std::vector<std::string> sessionNames() {
    std::vector<std::string> names;
    for (const Session& s : sessions()) names.push_back(s.name);
    return names;
}

int actionSweep(const Setup& setup, const SweepSettings& settings) {
    std::vector<const Session*> chosen;
    for (const Session& s : sessions())
        if (settings.sessions.empty() ||
            std::find(settings.sessions.begin(), settings.sessions.end(), s.name) !=
                settings.sessions.end())
            chosen.push_back(&s);
    if (!settings.show.empty()) {
        for (const Session& s : sessions()) {
            if (s.name != settings.show) continue;
            Prepared p = makeFirstSave(setup, s, setup.seed);
            playReferenceOf(p);
            probe(setup, p);
            showReference(p);
        }
        return 0;
    }

    std::vector<Prepared> prepared(chosen.size() * static_cast<std::size_t>(settings.passes));
    inParallel(prepared.size(), setup.jobs, [&](std::size_t i, int) {
        unsigned pass = static_cast<unsigned>(i / chosen.size());
        prepared[i] = makeFirstSave(setup, *chosen[i % chosen.size()], setup.seed + pass);
    });
    for (Prepared& p : prepared) playReferenceOf(p);
    inParallel(prepared.size(), setup.jobs, [&](std::size_t i, int) { probe(setup, prepared[i]); });

    struct Task {
        std::size_t session;
        long n;
    };
    std::vector<Task> tasks;
    for (std::size_t i = 0; i < prepared.size(); ++i)
        for (long n = 1; n <= prepared[i].changes; n += settings.every) tasks.push_back({i, n});
    // A line a session: the seeds play the same script, but the checkpoint thread's calls vary.
    for (const Session* s : chosen) {
        long fewest = LONG_MAX, most = 0;
        std::size_t writes = 0;
        for (const Prepared& p : prepared) {
            if (p.session != s) continue;
            fewest = std::min(fewest, p.changes);
            most = std::max(most, p.changes);
            writes = std::max(writes, p.reference.journal.writes.size());
        }
        std::cout << "session " << s->name << ": " << s->steps.size() << " steps, up to " << writes
                  << " writes, " << fewest << " to " << most << " calls that change the save ("
                  << settings.passes << " seeds)\n";
    }
    std::cout << tasks.size() << " kills to make, " << setup.jobs << " at a time\n" << std::flush;

    std::vector<Kill> kills(tasks.size());
    std::atomic<std::size_t> done{0};
    std::mutex printing;
    inParallel(tasks.size(), setup.jobs, [&](std::size_t t, int worker) {
        const std::string work = setup.dir + "/workers/" + std::to_string(worker);
        kills[t] = killOnce(setup, prepared[tasks[t].session], tasks[t].n, work);
        if (++done % 1000 == 0) {
            std::lock_guard lock(printing);
            std::cout << done << " of " << tasks.size() << " kills made\n" << std::flush;
        }
    });

    std::vector<std::string> order;
    std::map<std::string, Tally> rows;
    auto row = [&](const std::string& action) -> Tally& {
        if (!rows.count(action)) order.push_back(action);
        return rows[action];
    };
    long findings = 0, unreached = 0;
    // Rows in the order the sessions do things: the start-ups, the scripted steps, then the
    // actions of autoplay as they come; the closing last.
    for (const Prepared& p : prepared) row(actionOf(*p.session, 0));
    for (const Prepared& p : prepared)
        for (const Step& step : p.session->steps)
            if (!step.action.empty()) row(step.action);
    for (const Prepared& p : prepared) {
        for (const std::string& why : p.problems) {
            std::cout << "session " << p.session->name << " (seed " << p.seed
                      << "): FINDING: " << why << '\n';
            ++findings;
        }
    }
    for (std::size_t t = 0; t < tasks.size(); ++t) {
        const Prepared& p = prepared[tasks[t].session];
        const Kill& k = kills[t];
        if (!k.killed) ++unreached;
        if (!k.killed && k.finding.empty()) continue;
        Tally& tally = row(k.action);
        tally.kills += k.killed;
        tally.behind += k.behind;
        if (k.finding.empty()) continue;
        ++tally.findings;
        ++findings;
        if (tally.examples.size() < 3)
            tally.examples.push_back(p.session->name + " (seed " + std::to_string(p.seed) +
                                     "), killed before change #" + std::to_string(tasks[t].n) +
                                     ": " + k.finding);
    }
    if (rows.count(kClosing)) {
        order.erase(std::find(order.begin(), order.end(), kClosing));
        order.push_back(kClosing);
    }
    for (const std::string& action : order)
        for (const std::string& example : rows[action].examples)
            std::cout << "FINDING in " << action << ": " << example << '\n';
    std::cout << "\nKills before every call that changes the save, by the action under way. "
              << unreached << " calls were not reached (the run ended first: the checkpoint "
              << "thread's calls vary from run to run). Behind: the save still held a state "
              << "from before the step began, its writes waiting behind a checkpoint.\n";
    printTable(order, rows);
    return static_cast<int>(findings);
}

}  // namespace rs::crash
