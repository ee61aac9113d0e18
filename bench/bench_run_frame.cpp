// Costs of one frame of a run in progress: its time, its heap allocations, its worst case, and
// what thousands of colliders standing still add to it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "heap_counter.h"
#include "run_rig.h"

namespace rs::bench {
namespace {

// Frames of an autoplayed run: the map scrolling, braking and stopping, the track being laid,
// triggers, the score; with `draw`, also the display list as the window asks for it.
void runFrames(benchmark::State& state, int staticColliders, bool draw = false) {
    AutoplayedRun run;
    run.addStaticColliders(staticColliders);
    run.warmUp();
    DrawList list;
    long long frames = 0, allocationFree = 0;
    std::uint64_t allocations = 0;
    // Each frame's time, from one frame's start to the next's: one clock reading a frame.
    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(state.max_iterations));
    auto last = std::chrono::steady_clock::now();
    for (auto _ : state) {
        std::uint64_t before = heapAllocations();
        run.frame();
        if (draw) run.engine.buildDrawList(list);
        std::uint64_t made = heapAllocations() - before;
        allocations += made;
        allocationFree += made == 0;
        ++frames;
        auto now = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::micro>(now - last).count());
        last = now;
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        state.counters["median_us"] = times[times.size() / 2];
        state.counters["p99_us"] = times[times.size() * 99 / 100];
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(std::max(1LL, frames));
    state.counters["alloc_free_frames_pct"] =
        100.0 * static_cast<double>(allocationFree) / static_cast<double>(std::max(1LL, frames));
    state.counters["stops"] = run.score->Score;
    state.counters["colliders"] = staticColliders;
}

// A fixed number of frames, so every variant plays the same stretch of the same run.
constexpr int kMeasuredFrames = 30'000;

void BM_RunFrame(benchmark::State& state) {
    runFrames(state, 0);
}
BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

// The same frames with the display list that the window draws.
void BM_RunFrameDrawList(benchmark::State& state) {
    runFrames(state, 0, true);
}
BENCHMARK(BM_RunFrameDrawList)->Unit(benchmark::kMicrosecond)->Iterations(kMeasuredFrames);

// The display list's share of a frame, as a ratio to the frame's logic: blocks of frames with the
// list alternate with blocks without it on the same run, and the list costs the difference of
// their processor times.
void BM_DrawListToRunFrame(benchmark::State& state) {
    AutoplayedRun run;
    run.warmUp();
    DrawList list;
    constexpr int kBlock = 500;
    std::vector<double> logic, withList;
    auto block = [&](bool draw) {
        double start = threadMicroseconds();
        for (int i = 0; i < kBlock; ++i) {
            run.frame();
            if (draw) run.engine.buildDrawList(list);
        }
        return (threadMicroseconds() - start) / kBlock;
    };
    for (auto _ : state) {
        logic.push_back(block(false));
        withList.push_back(block(true));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    double frame = median(logic), drawn = median(withList);
    state.counters["logic_cpu_us"] = frame;
    state.counters["list_cpu_us"] = drawn - frame;
    state.counters["ratio"] = (drawn - frame) / frame;
    state.counters["boxes"] = static_cast<double>(list.boxes.size());
}
BENCHMARK(BM_DrawListToRunFrame)->Unit(benchmark::kMillisecond)->Iterations(60);

// The same run with thousands of extra solid colliders that never move: to be compared with the
// row above.
void BM_RunFrameStaticColliders(benchmark::State& state) {
    runFrames(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_RunFrameStaticColliders)
    ->Arg(0)
    ->Arg(3000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kMeasuredFrames);

// The slowest frames of a whole run of 100 good stops, from the run's first frame on: scene
// start, good stops, new best scores and the speed-ups included. The run is played three times
// and each frame counts with its fastest time, so that a moment the machine gave to someone else
// does not pass for a slow frame (the runs are the same frame for frame).
void BM_RunWorstFrame(benchmark::State& state) {
    constexpr int kRuns = 3;
    std::vector<double> times;
    std::vector<std::uint64_t> allocations;
    for (auto _ : state) {
        times.clear();
        allocations.clear();
        for (int r = 0; r < kRuns; ++r) {
            AutoplayedRun run;
            for (std::size_t f = 0; run.score->Score < 100 && !DorVorn::GameOver && f < 10'000'000;
                 ++f) {
                std::uint64_t before = heapAllocations();
                auto start = std::chrono::steady_clock::now();
                run.frame();
                double took = microsecondsSince(start);
                if (f == times.size()) {
                    times.push_back(took);
                    allocations.push_back(heapAllocations() - before);
                } else {
                    times[f] = std::min(times[f], took);
                }
            }
            if (run.score->Score < 100) state.SkipWithError("the autoplayer missed a stop");
        }
    }
    if (times.empty()) return;
    std::vector<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double share) {
        return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(
                                                      share * static_cast<double>(sorted.size())))];
    };
    std::sort(allocations.begin(), allocations.end());
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["worst_us"] = sorted.back();
    state.counters["over_50us"] = static_cast<double>(
        std::count_if(times.begin(), times.end(), [](double t) { return t > 50; }));
    state.counters["median_allocs"] = static_cast<double>(allocations[allocations.size() / 2]);
    state.counters["max_allocs"] = static_cast<double>(allocations.back());
}
BENCHMARK(BM_RunWorstFrame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace rs::bench
