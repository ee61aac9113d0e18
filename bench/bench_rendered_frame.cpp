// Frames drawn as the window draws them in software: a run by day and at night at the phone's size
// and at twice it, and the menu, the depot and the shop at twice it; each painted as rows of pixels
// of our own (painting 1) and as triangles through SDL's rasterizer (painting 0), in the same run.
// A frame, the game's step included, should stay well inside 16.7 ms (60 a second).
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

// The screen the arguments ask for (width, height); null when it cannot be had.
std::unique_ptr<SoftwareScreen> screenFor(benchmark::State& state) {
    auto screen = std::make_unique<SoftwareScreen>(static_cast<int>(state.range(0)),
                                                   static_cast<int>(state.range(1)));
    if (screen->renderer) return screen;
    state.SkipWithError("no software renderer");
    return nullptr;
}

// Each iteration plays a frame with `step` and draws it, painted as the third argument asks.
template <typename Step>
void drawEachFrame(benchmark::State& state, const SoftwareScreen& screen, Engine& engine, Log& log,
                   DrawList& list, Step step) {
    FrameRenderer renderer(screen.renderer, DataFiles::standard().find(kInterfaceFont).path, log,
                           state.range(2) ? FramePainting::Automatic : FramePainting::Triangles);
    for (auto _ : state) {
        step();
        engine.buildDrawList(list);
        renderer.draw(list, screen.surface->w, screen.surface->h);
    }
}

void renderedRunFrame(benchmark::State& state, bool night) {
    auto screen = screenFor(state);
    if (!screen) return;
    AutoplayedRun run;
    run.engine.setScreenSize(screen->surface->w, screen->surface->h);
    run.warmUp();
    playUntil(run, night);
    DrawList list;
    drawEachFrame(state, *screen, run.engine, run.log, list, [&] { run.frame(); });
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

// The menu, the depot and the shop by day at twice the phone's size, as the window draws them.
void renderedSceneFrame(benchmark::State& state, const char* scene) {
    auto screen = screenFor(state);
    if (!screen) return;
    BenchGame game;
    game.engine.setScreenSize(screen->surface->w, screen->surface->h);
    if (!game.engine.loadSceneNow(scene)) {
        state.SkipWithError("no such scene");
        return;
    }
    for (int i = 0; i < 60; ++i) game.engine.frame(kFrame);
    DrawList list;
    drawEachFrame(state, *screen, game.engine, game.log, list, [&] { game.engine.frame(kFrame); });
}

void largeScreenBothPaintings(benchmark::internal::Benchmark* b) {
    b->ArgNames({"width", "height", "painting"});
    for (int painting : {0, 1}) b->Args({1080, 1920, painting});
}

BENCHMARK_CAPTURE(renderedSceneFrame, Menu, "Menu")
    ->Apply(largeScreenBothPaintings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(renderedSceneFrame, Depot, "Create Train")
    ->Apply(largeScreenBothPaintings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);
BENCHMARK_CAPTURE(renderedSceneFrame, Shop, "Shop")
    ->Apply(largeScreenBothPaintings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(300);

}  // namespace
}  // namespace rs::bench
