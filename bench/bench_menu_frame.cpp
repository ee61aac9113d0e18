// The menu's frame while a run's good stops fly into the level display as experience icons.
#include <benchmark/benchmark.h>

#include "core/experience_controller.h"
#include "platform/draw_list.h"
#include "run_rig.h"

namespace rs {
namespace {

using bench::BenchGame;
using bench::kFrame;

// Icons fly for 0.7 to 1.5 s; the menu opens again, untimed, every half second so that every
// measured frame has all of them in the air. Each frame includes building what it shows.
void menuFrames(benchmark::State& state, int icons) {
    BenchGame game;
    DrawList list;
    auto open = [&] {
        // Out of the menu first: icons still in the air go back to the run's counter.
        game.engine.loadSceneNow("Game");
        ControllerScore_Top::Experience = icons;
        game.engine.loadSceneNow("Menu");
        for (int i = 0; i < 3; ++i) game.engine.frame(kFrame);  // past the first frames' starts
    };
    open();
    int sinceOpen = 0;
    long long inFlight = 0;
    for (auto _ : state) {
        if (++sinceOpen > 30) {
            state.PauseTiming();
            open();
            sinceOpen = 0;
            state.ResumeTiming();
        }
        game.engine.frame(kFrame);
        list = DrawList{};
        game.engine.buildDrawList(list);
        benchmark::DoNotOptimize(list);
        auto* experience = game.engine.scene().findComponent<ExperienceController>();
        inFlight += experience ? experience->inFlight() : 0;
    }
    state.counters["icons_in_flight"] =
        benchmark::Counter(static_cast<double>(inFlight), benchmark::Counter::kAvgIterations);
}

void BM_MenuFrame(benchmark::State& state) {
    menuFrames(state, 0);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame30IconsInFlight(benchmark::State& state) {
    menuFrames(state, 30);
}
BENCHMARK(BM_MenuFrame30IconsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace rs
