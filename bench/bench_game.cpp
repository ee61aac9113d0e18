// Costs of the game on its engine: a whole autoplayed run and a scene load.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "run_rig.h"

namespace rs {
namespace {

using bench::BenchGame;
using bench::kFrame;

void reportPeakMemory(benchmark::State& state) {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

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

// Scenes opened at `seconds` of game time. At the launch the sky has nothing to catch up; just
// short of two turns of the cycle (480 s) it replays the lights over the longest way.
void loadScenes(benchmark::State& state, double seconds) {
    BenchGame game;
    if (seconds > 0) game.engine.frame(seconds);
    const char* names[] = {"Menu", "Game"};
    int i = 0;
    for (auto _ : state) game.engine.loadSceneNow(names[i++ % 2]);
    reportPeakMemory(state);
}

void BM_LoadScene(benchmark::State& state) {
    loadScenes(state, 0);
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

void BM_LoadSceneLateInTheCycle(benchmark::State& state) {
    loadScenes(state, 479);
}
BENCHMARK(BM_LoadSceneLateInTheCycle)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rs
