// Costs of the game on its engine: a headless frame of a run, a whole autoplayed run, a scene load.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "app/autoplay.h"
#include "core/game_manager.h"
#include "platform/engine.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"
#include "scenes/game.h"

namespace rs {
namespace {

constexpr double kFrame = 1.0 / 60;

struct BenchGame {
    BenchGame() : engine({&store, nullptr, &log}) {
        writeFirstRunState(store);
        resetRunFlags();
        registerGame(engine);
        engine.random().setSeed(7);
    }
    MemoryStore store;
    Log log;
    Engine engine;
};

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// One frame of a run in progress: the map scrolling, the track laid ahead and cleared behind,
// the train's triggers and the display.
void BM_RunFrame(benchmark::State& state) {
    BenchGame game;
    startRunFromMenu(game.engine);
    for (int i = 0; i < 300; ++i) game.engine.frame(kFrame);
    for (auto _ : state) game.engine.frame(kFrame);
    state.counters["objects"] = static_cast<double>(game.engine.liveObjectCount());
    reportPeakMemory(state);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

// A whole run of 100 good stops played by the autoplayer, from the menu's hand-over on.
void BM_AutoplayedRun100Stops(benchmark::State& state) {
    long long frames = 0;
    for (auto _ : state) {
        BenchGame game;
        startRunFromMenu(game.engine);
        Autoplay player;
        auto* score = game.engine.scene().findComponent<ControllerScore_Top>();
        while (score->Score < 100 && !DorVorn::GameOver && frames < 50'000'000) {
            game.engine.frame(kFrame, player.next(game.engine, kFrame));
            ++frames;
        }
        if (score->Score < 100) state.SkipWithError("the autoplayer missed a stop");
    }
    state.counters["frames_per_run"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    reportPeakMemory(state);
}
BENCHMARK(BM_AutoplayedRun100Stops)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoadScene(benchmark::State& state) {
    BenchGame game;
    const char* names[] = {"Menu", "Game"};
    int i = 0;
    for (auto _ : state) game.engine.loadSceneNow(names[i++ % 2]);
    reportPeakMemory(state);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rs
