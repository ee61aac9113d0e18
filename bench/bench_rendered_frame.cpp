// A run's frame drawn as the window draws it, by day and at night: the display list and the
// software renderer at the phone's size and at twice it, painted as rows of pixels of our own
// (painting 1) and as triangles through SDL's rasterizer (painting 0), in the same run. A frame
// should stay well inside 16.7 ms (60 a second).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <utility>

#include "platform/data_files.h"
#include "platform/light.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"
#include "run_rig.h"
#include "scenery/day_and_night_change.h"

namespace rs::bench {
namespace {

struct SoftwareScreen {
    SoftwareScreen(int width, int height)
        : ttf(TTF_Init() == 0),
          surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32)),
          renderer(surface ? SDL_CreateSoftwareRenderer(surface) : nullptr) {}
    ~SoftwareScreen() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (ttf) TTF_Quit();
    }
    bool ttf;
    SDL_Surface* surface;
    SDL_Renderer* renderer;
};

// Plays the run on until the lanterns are fully lit at night, or for `seconds` by day.
void playUntil(AutoplayedRun& run, bool night) {
    auto* cycle = run.engine.scene().findComponent<DayAndNightChange>();
    auto lanternsLit = [&] {
        if (!cycle || cycle->lanterns.empty() || !cycle->lanterns.front()) return false;
        auto* light = cycle->lanterns.front()->getComponent<Light>();
        return cycle->Darkens() && light && light->intensity > 1.9f;
    };
    for (int i = 0; i < 100'000; ++i) {
        if (night ? lanternsLit() : run.engine.time().time > 20) break;
        run.frame();
    }
}

void renderedRunFrame(benchmark::State& state, bool night) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SoftwareScreen screen(width, height);
    if (!screen.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    AutoplayedRun run;
    run.engine.setScreenSize(width, height);
    run.warmUp();
    playUntil(run, night);
    FrameRenderer renderer(screen.renderer, DataFiles::standard().find(kInterfaceFont).path,
                           run.log,
                           state.range(2) ? FramePainting::Automatic : FramePainting::Triangles);
    DrawList list;
    for (auto _ : state) {
        run.frame();
        run.engine.buildDrawList(list);
        renderer.draw(list, width, height);
    }
    state.counters["boxes"] = static_cast<double>(list.boxes.size());
    state.counters["lanterns"] = static_cast<double>(list.lights.size());
    state.counters["sun"] = list.lightIntensity;
}

// The phone's size and twice it, each painted both ways one after the other.
void bothPaintings(benchmark::internal::Benchmark* b) {
    b->ArgNames({"width", "height", "painting"});
    for (auto [width, height] : {std::pair{540, 960}, std::pair{1080, 1920}})
        for (int painting : {0, 1}) b->Args({width, height, painting});
}

void BM_RenderedRunFrameByDay(benchmark::State& state) {
    renderedRunFrame(state, false);
}
BENCHMARK(BM_RenderedRunFrameByDay)
    ->Apply(bothPaintings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

void BM_RenderedRunFrameAtNight(benchmark::State& state) {
    renderedRunFrame(state, true);
}
BENCHMARK(BM_RenderedRunFrameAtNight)
    ->Apply(bothPaintings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(600);

}  // namespace
}  // namespace rs::bench
