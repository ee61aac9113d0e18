// The run at 30, 60 and 144 frames a second: braking time and distance from 15 and from 30, and
// the autoplayer's good stops in hours of play. Counters, not timings, are the result here:
// `brake_s` and `brake_units` (from the frame the braking began in) against v x time_Stop and
// v(v-1)/2 x time_Stop, and `good_stops` / `misses` in so many hours of game time.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/player_state.h"
#include "run/move_map.h"
#include "run_rig.h"

namespace rs {
namespace {

using bench::BenchGame;

constexpr int kRates[] = {30, 60, 144};

// A run cruising at `speed`, braked once from there; time and travel from the tap to the check.
void BM_BrakingFrom(benchmark::State& state) {
    const double dt = 1.0 / static_cast<double>(state.range(0));
    const auto speed = static_cast<float>(state.range(1));
    double seconds = 0, units = 0;
    float timeStop = 0;
    for (auto _ : state) {
        BenchGame game;
        game.store.setString(keys::kTip, "Show");
        startRunFromMenu(game.engine);
        game.engine.frame(dt);
        auto* map = game.engine.scene().findComponent<MoveMap>();
        auto* field = game.engine.scene().findComponent<DorVorn>();
        map->maxSpeed = speed;
        map->speed = speed;
        timeStop = map->time_Stop;
        FrameInput tap;
        tap.tapAreaPress = true;
        game.engine.frame(dt, tap);
        // From the frame the braking began in: its first step is taken at the press.
        double tappedAt = game.engine.time().time;
        double z = map->object().transform().position().z;
        while (DorVorn::Dor_Vorn && game.engine.time().time - tappedAt < 60) game.engine.frame(dt);
        seconds = game.engine.time().time - tappedAt;
        units = z - map->object().transform().position().z;
        benchmark::DoNotOptimize(field);
    }
    state.counters["brake_s"] = seconds;
    state.counters["brake_units"] = units;
    state.counters["expected_s"] = speed * timeStop;
    state.counters["expected_units"] = speed * (speed - 1) / 2 * timeStop;
}

// Hours of game time played by the autoplayer from the menu on, continuing for coins: one hour
// for the figures, longer ones on other track layouts to show that it never misses.
void BM_AutoplayHours(benchmark::State& state) {
    const double dt = 1.0 / static_cast<double>(state.range(0));
    const double seconds = 3600.0 * static_cast<double>(state.range(1));
    int good = 0, misses = 0, runs = 0;
    for (auto _ : state) {
        BenchGame game;
        game.engine.random().setSeed(static_cast<std::uint32_t>(state.range(2)));
        LogCapture capture(game.log);
        game.store.setInt(keys::kMoney, 1'000'000'000);
        game.engine.loadSceneNow("Menu");
        Autoplay player;
        int lastScore = 0;
        good = 0;
        while (game.engine.time().time < seconds) {
            game.engine.frame(dt, player.next(game.engine, dt));
            auto* score = game.engine.scene().findComponent<ControllerScore_Top>();
            if (!score) continue;
            if (score->Score < lastScore) lastScore = 0;  // a new run
            good += score->Score - lastScore;
            lastScore = score->Score;
        }
        misses = 0;
        for (auto& [level, line] : capture.lines) misses += line == "Вы проиграли";
        runs = player.runsStarted();
    }
    state.counters["good_stops"] = good;
    state.counters["misses"] = misses;
    state.counters["runs"] = runs;
}

void brakingCases(benchmark::internal::Benchmark* b) {
    for (int rate : kRates)
        for (int speed : {15, 30}) b->Args({rate, speed});
}
BENCHMARK(BM_BrakingFrom)->Apply(brakingCases)->ArgNames({"fps", "speed"})->Iterations(1);

void hourCases(benchmark::internal::Benchmark* b) {
    for (int rate : kRates) b->Args({rate, 1, 7});
    for (int rate : kRates)
        for (int seed : {11, 12}) b->Args({rate, 3, seed});
}
BENCHMARK(BM_AutoplayHours)
    ->Apply(hourCases)
    ->ArgNames({"fps", "hours", "seed"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
}  // namespace rs
