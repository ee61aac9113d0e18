// Costs of the game's engine: a headless frame of a run, and loading a scene.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include "core/game_manager.h"
#include "platform/engine.h"
#include "scenes/game.h"

namespace rs {
namespace {

struct BenchGame {
    BenchGame() : engine({&store, nullptr, &log}) {
        writeFirstRunState(store);
        resetRunFlags();
        registerGame(engine);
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

// One frame of a run in progress: the map scrolling, the track being laid and cleared.
void BM_RunFrame(benchmark::State& state) {
    BenchGame game;
    game.engine.loadSceneNow("Game");
    for (int i = 0; i < 120; ++i) game.engine.frame(1.0 / 60);
    for (auto _ : state) game.engine.frame(1.0 / 60);
    state.counters["objects"] = static_cast<double>(game.engine.liveObjectCount());
    reportPeakMemory(state);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);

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
