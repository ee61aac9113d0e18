// Costs of the shop: building its scene (the list, its cells and their pictures) and a frame
// while the list glides under a flick.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "heap_counter.h"
#include "platform/ui.h"
#include "run_rig.h"
#include "shop/scrolling_shop.h"

namespace rs::bench {
namespace {

// Loading the shop again and again on one engine: the models' pictures are read once and kept,
// so this is the list, its cells and the catalogue applied to them.
void BM_BuildShopScene(benchmark::State& state) {
    BenchGame game;
    game.engine.loadSceneNow("Shop");
    for (auto _ : state) game.engine.loadSceneNow("Shop");
    state.counters["objects"] = static_cast<double>(game.engine.liveObjectCount());
}
BENCHMARK(BM_BuildShopScene)->Unit(benchmark::kMillisecond);

// The first visit of a session: the element templates are built and the models' pictures read
// from the game's data as well.
void BM_BuildShopSceneFirstVisit(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto game = std::make_unique<BenchGame>();
        state.ResumeTiming();
        game->engine.loadSceneNow("Shop");
        state.PauseTiming();
        game.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildShopSceneFirstVisit)->Unit(benchmark::kMillisecond);

// A frame of the shop with its list gliding, and the display list the window draws from it.
// Whenever the list comes to rest it is flicked again, towards the other end.
void BM_ShopFrameGliding(benchmark::State& state) {
    BenchGame game;
    game.engine.loadSceneNow("Shop");
    for (int i = 0; i < 2; ++i) game.engine.frame(kFrame);
    auto* list = game.engine.scene().findComponent<ScrollingShop>();
    ScrollView& view = *list->scrollRect;
    DrawList draw;
    float direction = 1;
    long long frames = 0, gliding = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        if (view.velocity.y == 0) {
            // As a flick leaves it: a little way off the end it came to rest at, moving away.
            float y = view.content->anchoredPosition().y;
            direction = y >= list->bottomEnd() - 1 ? -1.0f : y <= 1 ? 1.0f : direction;
            view.content->setAnchoredPosition(
                {0, std::clamp(y + 20 * direction, 0.0f, list->bottomEnd())});
            view.inertia = true;
            view.velocity = {0, 3000 * direction};
        }
        std::uint64_t before = heapAllocations();
        game.engine.frame(kFrame);
        game.engine.buildDrawList(draw);
        allocations += heapAllocations() - before;
        gliding += view.velocity.y != 0;
        ++frames;
    }
    double n = static_cast<double>(std::max(1LL, frames));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["gliding_pct"] = 100.0 * static_cast<double>(gliding) / n;
    state.counters["ui_items"] = static_cast<double>(draw.ui.size());
}
BENCHMARK(BM_ShopFrameGliding)->Unit(benchmark::kMicrosecond)->Iterations(20'000);

}  // namespace
}  // namespace rs::bench
