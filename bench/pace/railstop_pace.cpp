// The window's pace and start-up, timed live: plays the real game in a window for some seconds of
// the menu and of a run, with the software renderer and with OpenGL (vsync asked for and not),
// and prints the frames a second shown (frames presented over wall time), the spread of the
// intervals between presents and the process's processor time per frame; then starts the game
// again and again with the default renderer and with software, warm and with an empty shader
// cache, and prints how long each step takes from the process's start to its first frame.
//
//   xvfb-run -a -s "-screen 0 1200x2000x24" build/release/railstop_pace [--seconds N]
//       [--repeat N] [--startups N] [--only WORDS] GAME...
//
// Each GAME is a build's `railstop`; they play in turn, one right after the other, so that a
// build before a change and one after it meet the same moment of a shared machine, and every
// figure of the first is also given as a ratio to the second's. The games are timed through
// railstop_pace_probe.so (preloaded, it notes their calls into SDL), so any build can be timed.
#include <SDL.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace rs {
namespace {

namespace fs = std::filesystem;

constexpr double kWarmUp = 1.0;  // seconds after the first frame that are no part of the pace

long long monotonicNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

double ms(long long ns) {
    return double(ns) / 1e6;
}

// One of the ways a game is told to draw.
struct Setting {
    const char* name;
    const char* driver;  // SDL_RENDER_DRIVER, or null for SDL's own choice
    const char* vsync;   // SDL_RENDER_VSYNC, which overrides what the game asks; null leaves it
};

struct Step {
    long long beginNs = 0, endNs = 0;
};

// What the probe noted in one game.
struct Notes {
    int refresh = -1;
    std::string renderer;
    bool vsync = false;
    std::map<std::string, Step> steps;
    std::vector<Step> presents;
    std::vector<long long> cpuNs;  // the process's processor time at each present's end
};

std::optional<Notes> readNotes(const fs::path& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    Notes notes;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "refresh") {
            words >> notes.refresh;
        } else if (kind == "renderer") {
            int vsync = 0;
            words >> notes.renderer >> vsync;
            notes.vsync = vsync != 0;
        } else if (kind == "step") {
            std::string name;
            Step s;
            long long cpu;
            words >> name >> s.beginNs >> s.endNs >> cpu;
            notes.steps[name] = s;
        } else if (kind == "present") {
            Step s;
            long long cpu;
            words >> s.beginNs >> s.endNs >> cpu;
            notes.presents.push_back(s);
            notes.cpuNs.push_back(cpu);
        }
    }
    return notes;
}

struct Run {
    std::vector<std::string> args;
    std::map<std::string, std::string> env;  // "" removes the variable
};

// Plays one game to its end; the notes, or nothing (after saying why) when it failed.
std::optional<Notes> play(const std::string& game, const Run& run, const fs::path& dir,
                          long long& spawnedNs) {
    fs::path notesPath = dir / "notes.txt", logPath = dir / "game.log";
    fs::remove(notesPath);
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        auto eq = kv.find('=');
        if (eq != std::string::npos) env[kv.substr(0, eq)] = kv.substr(eq + 1);
    }
    for (const auto& [key, value] : run.env) {
        if (value.empty())
            env.erase(key);
        else
            env[key] = value;
    }
    env["RAILSTOP_PACE_NOTES"] = notesPath.string();
    std::vector<std::string> envStrings, argStrings{game};
    for (const auto& [key, value] : env) envStrings.push_back(key + "=" + value);
    argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
    std::vector<char*> envp, argv;
    for (std::string& s : envStrings) envp.push_back(s.data());
    for (std::string& s : argStrings) argv.push_back(s.data());
    envp.push_back(nullptr);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = 0;
    spawnedNs = monotonicNs();
    int failed = posix_spawn(&pid, game.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (failed != 0) {
        std::cerr << "railstop_pace: cannot start " << game << ": " << std::strerror(failed)
                  << '\n';
        return std::nullopt;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::optional<Notes> notes = readNotes(notesPath);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !notes || notes->presents.empty()) {
        std::ifstream log(logPath);
        std::cerr << "railstop_pace: " << game << " failed (status " << status << "):\n"
                  << log.rdbuf() << '\n';
        return std::nullopt;
    }
    return notes;
}

double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))];
}

double median(const std::vector<double>& v) {
    return quantile(v, 0.5);
}

struct Pace {
    double fps = 0, p50 = 0, p99 = 0, longest = 0, cpuPerFrame = 0, present = 0;
    int frames = 0;
};

// The frames after the warm-up: their rate over wall time, the intervals between them and the
// processor time each took.
Pace measure(const Notes& notes) {
    const std::vector<Step>& p = notes.presents;
    long long from = p.front().endNs + static_cast<long long>(kWarmUp * 1e9);
    size_t first = 0;
    while (first < p.size() && p[first].endNs < from) ++first;
    Pace pace;
    if (p.size() < first + 2) return pace;
    size_t last = p.size() - 1;
    pace.frames = int(last - first);
    pace.fps = double(pace.frames) / (double(p[last].endNs - p[first].endNs) / 1e9);
    std::vector<double> intervals, presents;
    for (size_t i = first + 1; i <= last; ++i) {
        intervals.push_back(ms(p[i].endNs - p[i - 1].endNs));
        presents.push_back(ms(p[i].endNs - p[i].beginNs));
    }
    pace.present = median(presents);
    pace.p50 = quantile(intervals, 0.5);
    pace.p99 = quantile(intervals, 0.99);
    pace.longest = *std::max_element(intervals.begin(), intervals.end());
    pace.cpuPerFrame = ms(notes.cpuNs[last] - notes.cpuNs[first]) / double(pace.frames);
    return pace;
}

std::string ratio(double mine, double theirs) {
    if (theirs <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", mine / theirs);
    return text;
}

struct Bench {
    std::vector<std::string> games;
    double seconds = 10;
    int repeat = 2;
    int startups = 5;
    std::string only;  // plays only the settings and plays whose names hold it
    fs::path probe;
    fs::path dir;

    // A store of the game's own for each game and kind of play, kept from run to run: after
    // the first, a returning player's start.
    std::string store(size_t game, const std::string& kind) const {
        return (dir / ("g" + std::to_string(game) + "-" + kind + ".db")).string();
    }

    Run run(const Setting& setting, const std::vector<std::string>& args) const {
        Run r;
        r.args = args;
        r.env["LD_PRELOAD"] = probe.string();
        r.env["SDL_AUDIODRIVER"] = "dummy";
        r.env["SDL_RENDER_DRIVER"] = setting.driver ? setting.driver : "";
        r.env["SDL_RENDER_VSYNC"] = setting.vsync ? setting.vsync : "";
        r.env["XDG_CONFIG_HOME"] = (dir / "config").string();
        r.env["MESA_SHADER_CACHE_DIR"] = (dir / "shaders").string();
        return r;
    }

    void pace() const;
    void startUp() const;
};

void Bench::pace() const {
    const Setting settings[] = {{"software", "software", nullptr},
                                {"opengl, vsync asked", "opengl", "1"},
                                {"opengl, no vsync", "opengl", "0"}};
    struct Play {
        const char* name;
        std::vector<std::string> args;
    };
    const std::string at = std::to_string(seconds + kWarmUp);
    const Play plays[] = {{"menu", {"--at", at}},
                          {"run", {"--scene", "Game", "--autoplay", "--at", at}}};
    std::printf(
        "\npace: %.0f s after %.0f s of warm-up, %d passes each; frames a second shown "
        "(presents over wall time), present intervals, the present's own time (median) and the "
        "process's processor time a frame, in ms\n",
        seconds, kWarmUp, repeat);
    std::printf("  %-20s %-5s %-4s %-19s %7s %7s %7s %8s %8s %8s %9s\n", "setting", "play", "game",
                "renderer (says Hz)", "fps", "p50", "p99", "longest", "present", "cpu/fr",
                "fps ratio");
    for (const Setting& setting : settings) {
        for (const Play& play : plays) {
            std::string named = std::string(setting.name) + " " + play.name;
            if (named.find(only) == std::string::npos) continue;
            std::vector<std::vector<Pace>> byGame(games.size());
            for (int pass = 0; pass < repeat; ++pass) {
                for (size_t g = 0; g < games.size(); ++g) {
                    std::vector<std::string> args{"--store", store(g, play.name), "--seed", "1",
                                                  "--date",  "2026-06-01T12:00"};
                    args.insert(args.end(), play.args.begin(), play.args.end());
                    long long spawned = 0;
                    auto notes = rs::play(games[g], run(setting, args), dir, spawned);
                    if (!notes) continue;
                    Pace p = measure(*notes);
                    byGame[g].push_back(p);
                    char renderer[64];
                    std::snprintf(renderer, sizeof renderer, "%s%s (%d)", notes->renderer.c_str(),
                                  notes->vsync ? "+vsync" : "", notes->refresh);
                    std::string r = g == 0 || byGame[0].size() <= size_t(pass)
                                        ? std::string("")
                                        : ratio(byGame[0][size_t(pass)].fps, p.fps);
                    std::printf(
                        "  %-20s %-5s %-4zu %-19s %7.2f %7.2f %7.2f %8.2f %8.2f %8.3f %9s\n",
                        setting.name, play.name, g, renderer, p.fps, p.p50, p.p99, p.longest,
                        p.present, p.cpuPerFrame, r.c_str());
                    std::fflush(stdout);
                }
            }
            if (games.size() < 2 || byGame[0].empty() || byGame[1].empty()) continue;
            auto meanOf = [](const std::vector<Pace>& v, double Pace::*field) {
                double sum = 0;
                for (const Pace& p : v) sum += p.*field;
                return sum / double(v.size());
            };
            std::printf(
                "  %-20s %-5s game 0 / game 1: fps %s, cpu a frame %s\n", setting.name, play.name,
                ratio(meanOf(byGame[0], &Pace::fps), meanOf(byGame[1], &Pace::fps)).c_str(),
                ratio(meanOf(byGame[0], &Pace::cpuPerFrame), meanOf(byGame[1], &Pace::cpuPerFrame))
                    .c_str());
        }
    }
}

// The start-up as a list of moments: each noted call's start and end, in the order they came.
// A step is named after the moment that ends it, and the time before a call is the work of our
// own code between two calls (reading the font, drawing the icon, building the scene).
std::vector<std::pair<std::string, double>> startUpSteps(const Notes& notes, long long spawned) {
    struct Moment {
        long long at;
        std::string name;
    };
    const Step& first = notes.presents.front();
    std::vector<Moment> moments;
    for (const auto& [name, step] : notes.steps) {
        if (step.beginNs > first.endNs) continue;  // what waits until the first frame is shown
        if (name == "probe") {
            moments.push_back({step.beginNs, "exec to main"});
            continue;
        }
        moments.push_back({step.beginNs, "before " + name});
        moments.push_back({step.endNs, name});
    }
    moments.push_back({first.beginNs, "before first present"});
    moments.push_back({first.endNs, "first present"});
    std::stable_sort(moments.begin(), moments.end(),
                     [](const Moment& a, const Moment& b) { return a.at < b.at; });
    std::vector<std::pair<std::string, double>> steps;
    long long last = spawned;
    for (const Moment& m : moments) {
        steps.emplace_back(m.name, ms(m.at - last));
        last = m.at;
    }
    steps.emplace_back("total", ms(first.endNs - spawned));
    return steps;
}

void Bench::startUp() const {
    struct Kind {
        const char* name;
        Setting setting;
        bool coldShaders;
    };
    const Kind kinds[] = {{"default renderer, warm", {"default", nullptr, nullptr}, false},
                          {"default renderer, cold shaders", {"default", nullptr, nullptr}, true},
                          {"software, warm", {"software", "software", nullptr}, false}};
    std::printf("\nstart-up to the first frame presented: median of %d starts each, ms\n",
                startups);
    for (const Kind& kind : kinds) {
        // game -> step -> the times of each start, in the order the steps came in the first
        std::vector<std::vector<std::pair<std::string, std::vector<double>>>> byGame(games.size());
        std::vector<std::string> renderers(games.size());
        // One start first that is not counted: the store made, the caches of the system filled.
        for (int pass = -1; pass < startups; ++pass) {
            for (size_t g = 0; g < games.size(); ++g) {
                Run r = run(kind.setting, {"--store", store(g, "start"), "--seed", "1", "--date",
                                           "2026-06-01T12:00", "--at", "0.1"});
                if (kind.coldShaders) {
                    fs::path empty = dir / ("shaders-cold-" + std::to_string(pass));
                    fs::remove_all(empty);
                    fs::create_directories(empty);
                    r.env["MESA_SHADER_CACHE_DIR"] = empty.string();
                }
                long long spawned = 0;
                auto notes = play(games[g], r, dir, spawned);
                if (!notes || pass < 0) continue;
                renderers[g] = notes->renderer;
                auto steps = startUpSteps(*notes, spawned);
                auto& table = byGame[g];
                for (auto& [name, time] : steps) {
                    auto found = std::find_if(table.begin(), table.end(),
                                              [&](const auto& row) { return row.first == name; });
                    if (found == table.end())
                        table.push_back({name, {time}});
                    else
                        found->second.push_back(time);
                }
            }
        }
        std::printf("  %s (%s)\n", kind.name, renderers[0].c_str());
        std::printf("    %-26s", "step");
        for (size_t g = 0; g < games.size(); ++g) std::printf(" %8s%zu %6s", "game ", g, "share");
        if (games.size() > 1) std::printf(" %9s", "0 / 1");
        std::printf("\n");
        // Every step any game took, in the order of the game that took most of them.
        std::vector<const std::vector<std::pair<std::string, std::vector<double>>>*> tables;
        for (const auto& table : byGame) tables.push_back(&table);
        std::stable_sort(tables.begin(), tables.end(),
                         [](const auto* a, const auto* b) { return a->size() > b->size(); });
        std::vector<std::string> names;
        for (const auto* table : tables)
            for (const auto& row : *table)
                if (std::find(names.begin(), names.end(), row.first) == names.end())
                    names.push_back(row.first);
        std::stable_partition(names.begin(), names.end(),
                              [](const std::string& n) { return n != "total"; });
        for (const std::string& name : names) {
            std::printf("    %-26s", name.c_str());
            std::vector<double> medians;
            for (const auto& table : byGame) {
                double total = 0, value = 0;
                for (const auto& row : table) {
                    if (row.first == "total") total = median(row.second);
                    if (row.first == name) value = median(row.second);
                }
                medians.push_back(value);
                std::printf(" %9.1f %5.1f%%", value, total > 0 ? 100 * value / total : 0);
            }
            if (medians.size() > 1) std::printf(" %9s", ratio(medians[0], medians[1]).c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
    }
}

// What the display tells SDL, and what a window's OpenGL runs on.
void describeDisplay() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::printf("display: none (%s)\n", SDL_GetError());
        return;
    }
    SDL_DisplayMode mode;
    if (SDL_GetCurrentDisplayMode(0, &mode) == 0)
        std::printf("display: %s, %dx%d, refresh %d Hz%s\n", SDL_GetCurrentVideoDriver(), mode.w,
                    mode.h, mode.refresh_rate, mode.refresh_rate == 0 ? " (says nothing)" : "");
    std::printf("render drivers in SDL's order:");
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0) std::printf(" %s", info.name);
    }
    std::printf("\n");
    SDL_Window* window =
        SDL_CreateWindow("probe", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (context) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kRenderer = 0x1F01, kVersion = 0x1F02;
        auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (get)
            std::printf("OpenGL: %s, %s; swap interval after asking for 1: %d\n",
                        reinterpret_cast<const char*>(get(kRenderer)),
                        reinterpret_cast<const char*>(get(kVersion)),
                        SDL_GL_SetSwapInterval(1) == 0 ? SDL_GL_GetSwapInterval() : -1);
        SDL_GL_DeleteContext(context);
    }
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void describeMachine() {
    std::ifstream cpu("/proc/cpuinfo");
    std::string line, model;
    while (std::getline(cpu, line))
        if (line.rfind("model name", 0) == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    std::ifstream loadFile("/proc/loadavg");
    std::string load1, load5;
    loadFile >> load1 >> load5;
    std::printf("machine: %s, %ld cores, load %s %s\n", model.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), load1.c_str(), load5.c_str());
}

int usage() {
    std::cerr << "usage: railstop_pace [--seconds N] [--repeat N] [--startups N] [--only WORDS] "
                 "GAME...\n";
    return 2;
}

int bench(int argc, char** argv) {
    Bench b;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool hasValue = i + 1 < argc;
        if (a == "--seconds" && hasValue)
            b.seconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--repeat" && hasValue)
            b.repeat = std::max(1, std::atoi(argv[++i]));
        else if (a == "--only" && hasValue)
            b.only = argv[++i];
        else if (a == "--startups" && hasValue)
            b.startups = std::max(0, std::atoi(argv[++i]));
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            b.games.push_back(fs::absolute(a).string());
    }
    fs::path self = fs::read_symlink("/proc/self/exe").parent_path();
    if (b.games.empty()) b.games.push_back((self / "railstop").string());
    b.probe = self / "railstop_pace_probe.so";
    if (!fs::exists(b.probe)) {
        std::cerr << "railstop_pace: " << b.probe << " is missing\n";
        return 1;
    }
    b.dir = fs::temp_directory_path() / ("railstop-pace-" + std::to_string(::getpid()));
    fs::create_directories(b.dir / "config");
    describeMachine();
    describeDisplay();
    for (size_t g = 0; g < b.games.size(); ++g)
        std::printf("game %zu: %s\n", g, b.games[g].c_str());
    b.pace();
    if (b.startups > 0) b.startUp();
    fs::remove_all(b.dir);
    return 0;
}

}  // namespace
}  // namespace rs

int main(int argc, char** argv) {
    return rs::bench(argc, argv);
}
