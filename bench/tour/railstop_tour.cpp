// A scripted tour of every scene, timed frame by frame: the menu at start-up, the depot and the
// shop on their first visits (the grid dragged, the list gliding), a run by day into the night,
// and the menu again with the run's stops flying into the level display. Each frame is timed from
// its start to the end of its drawing (the window's too, presented without waiting for the
// display), and the report gives the longest frame and the frames that a display at 60 Hz would
// see late: over 16.7 ms (one frame lost) and over 33.3 ms (two or more).
//
//   railstop_tour [--headless | --window WxH] [--repeat N]
//
// The frames are the same on every pass (fixed frame duration, seeded random, a fixed date), so
// with --repeat each frame counts with its fastest pass: a moment the machine gave to someone
// else does not pass for a slow frame. SDL_RENDER_DRIVER chooses the window's renderer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/game_host.h"
#include "app/options.h"
#include "app/script_driver.h"
#include "platform/data_files.h"
#include "platform/log.h"
#include "platform/sdl/window.h"

namespace rs {
namespace {

constexpr double kFrame = 1.0 / 60;

// Every scene, first visits included; a run long enough for the night to fall, left to the
// autoplayer and then to nobody, so that it overruns a platform and the game-over countdown takes
// it back to the menu, where its stops fly into the level display.
constexpr const char* kTour = R"(wait 3
tap "Button Depot"
wait 1.5
drag 270 800 270 450 0.5
wait 1.5
drag 270 450 270 800 0.3
wait 1.5
tap @ControllerCellCreateTrain#0
wait 0.5
tap @ControllerCellCreateTrain#0
wait 0.5
key back
wait 1.5
tap "Button Shop"
wait 1.5
drag 270 800 270 100 0.2
wait 2.5
drag 270 100 270 800 0.2
wait 2.5
drag 270 200 270 900 1.0
wait 2
key back
wait 1.5
tap "Button Play"
autoplay on
wait 100
print field @DayAndNightChange DayAndNightChange Darkens
autoplay off
wait 4
tap @DorVorn
wait 30
print scene
wait 10
)";

struct Timed {
    std::string scene;
    double ms = 0;
    double cpuMs = 0;  // the game thread's processor time: what a busy machine does not inflate
};

double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

struct Clocks {
    std::chrono::steady_clock::time_point wall = std::chrono::steady_clock::now();
    double cpu = threadMilliseconds();
};

class TimedFrames : public FrameHost {
public:
    TimedFrames(Engine& engine, Window* window) : engine_(engine), window_(window) {}

    bool step(const FrameInput& input) override {
        Clocks start;
        FrameInput merged;
        if (window_) {
            // The window's own events are gathered and dropped: the tour plays the script only.
            if (!window_->poll(merged)) return false;
            engine_.setScreenSize(window_->pixelWidth(), window_->pixelHeight());
        }
        engine_.frame(kFrame, input);
        if (window_) {
            engine_.buildDrawList(list_);
            window_->draw(list_);
        }
        record(start);
        return true;
    }
    bool screenshot(const std::string&) override { return false; }

    // The scene's first load, drawn as the first frame.
    void start(GameHost& game) {
        Clocks begin;
        game.start("Menu");
        if (window_) {
            engine_.buildDrawList(list_);
            window_->draw(list_);
        }
        record(begin, "(start)");
    }
    std::vector<Timed> frames;

private:
    void record(const Clocks& start, std::string scene = {}) {
        double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start.wall)
                .count();
        frames.push_back({scene.empty() ? engine_.scene().name() : std::move(scene), ms,
                          threadMilliseconds() - start.cpu});
    }
    Engine& engine_;
    Window* window_;
    DrawList list_;
};

std::vector<Timed> onePass(Window* window, const std::filesystem::path& dir, int pass) {
    Options options;
    options.headless = window == nullptr;
    options.store = (dir / ("tour" + std::to_string(pass) + ".db")).string();
    options.seed = 1;
    options.date = "2026-06-01T12:00";
    options.mute = true;
    Log log;
    GameHost game(options, log);
    if (game.refused()) {
        std::cerr << "railstop_tour: " << game.refusal() << '\n';
        return {};
    }
    if (window) game.engine().setScreenSize(window->pixelWidth(), window->pixelHeight());
    TimedFrames host(game.engine(), window);
    std::ostringstream answers;
    ScriptDriver driver(game, host, answers, kFrame);
    driver.setAutoplay(false);
    host.start(game);
    std::istringstream script(kTour);
    int status = driver.run(script);
    const std::string said = answers.str();
    if (status != 0 || said.find("Darkens true") == std::string::npos ||
        said.find("scene \"Menu\"") == std::string::npos)
        std::cerr << "railstop_tour: the tour went astray:\n" << said;
    return host.frames;
}

void report(const std::vector<Timed>& frames, const std::string& where) {
    struct Spread {
        std::vector<double> wall, cpu;
    };
    std::map<std::string, Spread> byScene;
    double longest = 0, longestCpu = 0;
    std::string longestScene;
    int over1 = 0, over2 = 0, cpuOver1 = 0;
    std::size_t longestAt = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Timed& f = frames[i];
        byScene[f.scene].wall.push_back(f.ms);
        byScene[f.scene].cpu.push_back(f.cpuMs);
        // Start-up is reported on its own line: it is no scene change.
        if (f.scene == "(start)") continue;
        over1 += f.ms > 1000.0 / 60;
        over2 += f.ms > 2000.0 / 60;
        cpuOver1 += f.cpuMs > 1000.0 / 60;
        longestCpu = std::max(longestCpu, f.cpuMs);
        if (f.ms > longest) {
            longest = f.ms;
            longestScene = f.scene;
            longestAt = i;
        }
    }
    std::printf(
        "%s: %zu frames after the first, longest %.2f ms (frame %zu, %s), over 16.7 ms: %d, over "
        "33.3 ms: %d; game thread's processor time: longest %.2f ms, over 16.7 ms: %d\n",
        where.c_str(), frames.size() - 1, longest, longestAt, longestScene.c_str(), over1, over2,
        longestCpu, cpuOver1);
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    for (auto& [scene, spread] : byScene) {
        double wallMedian = median(spread.wall), cpuMedian = median(spread.cpu);
        std::vector<double>& w = spread.wall;
        std::printf(
            "  %-14s %6zu frames  median %7.3f ms  p99 %7.3f ms  longest %7.2f ms  | cpu median "
            "%7.3f ms  longest %7.2f ms\n",
            scene.c_str(), w.size(), wallMedian, w[std::min(w.size() - 1, w.size() * 99 / 100)],
            w.back(), cpuMedian, spread.cpu.back());
    }
}

int tour(int argc, char** argv) {
    bool headless = true;
    int width = 540, height = 960, repeat = 1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--headless") {
            headless = true;
        } else if (a == "--window" && i + 1 < argc) {
            headless = false;
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) return 2;
        } else if (a == "--repeat" && i + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++i]));
        } else {
            std::cerr << "usage: railstop_tour [--headless | --window WxH] [--repeat N]\n";
            return 2;
        }
    }
    Log log;
    std::unique_ptr<Window> window;
    if (!headless) {
        WindowOptions w;
        w.width = width;
        w.height = height;
        w.vsync = false;
        w.fontPath = DataFiles::standard().find(kInterfaceFont).path;
        window = Window::open(w, log);
        if (!window) {
            std::cerr << "railstop_tour: no display\n";
            return 1;
        }
    }
    auto dir =
        std::filesystem::temp_directory_path() / ("railstop-tour-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::vector<Timed> best;
    for (int pass = 0; pass < repeat; ++pass) {
        std::vector<Timed> frames = onePass(window.get(), dir, pass);
        if (best.empty()) {
            best = frames;
            continue;
        }
        for (std::size_t i = 0; i < std::min(best.size(), frames.size()); ++i) {
            best[i].ms = std::min(best[i].ms, frames[i].ms);
            best[i].cpuMs = std::min(best[i].cpuMs, frames[i].cpuMs);
        }
    }
    std::filesystem::remove_all(dir);
    if (best.empty()) return 1;
    const char* driver = std::getenv("SDL_RENDER_DRIVER");
    std::string where = headless
                            ? std::string("headless")
                            : "window " + std::to_string(width) + "x" + std::to_string(height) +
                                  " " + (driver ? driver : "default renderer");
    report(best, where);
    return 0;
}

}  // namespace
}  // namespace rs

int main(int argc, char** argv) {
    return rs::tour(argc, argv);
}
