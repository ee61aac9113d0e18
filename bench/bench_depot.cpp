// Cost of a depot frame: 15 filled cells, one of them selected and growing in the middle zone,
// while the grid glides towards a snap point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "depot/controller_all_cells_create_train.h"
#include "depot/controller_cell_create_train.h"
#include "heap_counter.h"
#include "platform/ui.h"
#include "run_rig.h"
#include "scenes/catalogue.h"

namespace rs::bench {
namespace {

// A player with a full depot after the station upgrade: 15 copies of every kind of model.
void ownFifteen(SettingsStore& store) {
    int left = 15;
    for (const ModelEntry& m : catalogueModels()) {
        int n = std::min(left, 2);
        store.setInt(m.productId, n);
        left -= n;
    }
    store.setInt("NumberCells", 15);
}

void BM_DepotFrameGliding(benchmark::State& state) {
    BenchGame game;
    ownFifteen(game.store);
    game.engine.loadSceneNow("Create Train");
    for (int i = 0; i < 2; ++i) game.engine.frame(kFrame);
    auto& all = *game.engine.scene().findComponent<ControllerAllCellsCreateTrain>();
    // Select a cell of the grid as a player would, with a tap.
    ControllerCellCreateTrain& chosen = *all.cellScript[4];
    Vec2 at = *game.engine.tapPoint(chosen.object());
    for (auto kind : {PointerEvent::Kind::Press, PointerEvent::Kind::Release}) {
        FrameInput input;
        input.pointer.push_back({kind, at});
        game.engine.frame(kFrame, input);
    }
    if (!chosen.moveCellinMid) state.SkipWithError("the cell was not selected");
    RectTransform& content = *game.engine.scene().findAny("Content")->getComponent<RectTransform>();
    DrawList draw;
    long long frames = 0, gliding = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        // Whenever the grid has settled, it is let go again between its two snap points.
        float y = content.anchoredPosition().y;
        if (std::abs(y) < 0.5f || std::abs(y - 380) < 0.5f) content.setAnchoredPosition({0, 150});
        std::uint64_t before = heapAllocations();
        game.engine.frame(kFrame);
        game.engine.buildDrawList(draw);
        allocations += heapAllocations() - before;
        gliding += content.anchoredPosition().y != y;
        ++frames;
    }
    double n = static_cast<double>(std::max(1LL, frames));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / n;
    state.counters["gliding_pct"] = 100.0 * static_cast<double>(gliding) / n;
    state.counters["ui_items"] = static_cast<double>(draw.ui.size());
    state.counters["filled"] = static_cast<double>(
        std::count_if(all.cellScript.begin(), all.cellScript.end(),
                      [](const Ref<ControllerCellCreateTrain>& c) { return c && c->acCell(); }));
}
BENCHMARK(BM_DepotFrameGliding)->Unit(benchmark::kMicrosecond)->Iterations(20'000);

// Entering the depot again on one engine: the pictures shown are already drawn.
void BM_BuildDepotScene(benchmark::State& state) {
    BenchGame game;
    ownFifteen(game.store);
    game.engine.loadSceneNow("Create Train");
    for (auto _ : state) game.engine.loadSceneNow("Create Train");
    state.counters["objects"] = static_cast<double>(game.engine.liveObjectCount());
}
BENCHMARK(BM_BuildDepotScene)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rs::bench
