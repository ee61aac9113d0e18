// The settings store's costs: one write (an autocommitted transaction appended to the WAL), one
// cached read, and the checkpoint the game runs at scene changes.
//
// Each write is timed on its own (manual time), so the counters p50_us / p99_us / p999_us /
// max_us are true percentiles of single writes, not of per-repetition means. As in the game, a
// checkpoint runs every kWritesPerScene writes, outside the timed region.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWritesPerScene = 1000;

// A store in a fresh directory under the system's temporary directory, removed afterwards.
class TempStore {
public:
    TempStore() {
        static int counter = 0;
        dir_ = fs::temp_directory_path() /
               ("railstop-bench-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.addSink([](rs::LogLevel level, std::string_view text) {
            if (level != rs::LogLevel::Info)
                std::fprintf(stderr, "%s: %.*s\n", rs::logLevelName(level).data(),
                             static_cast<int>(text.size()), text.data());
        });
        store_ = rs::openSettingsStore((dir_ / "settings.db").string(), log_);
    }
    ~TempStore() {
        store_.reset();
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    rs::SettingsStore& operator*() { return *store_; }
    rs::SettingsStore* operator->() { return store_.get(); }

private:
    fs::path dir_;
    rs::Log log_;
    std::unique_ptr<rs::SettingsStore> store_;
};

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

void reportPercentiles(benchmark::State& state, std::vector<double>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    auto at = [&](double q) {
        size_t index = static_cast<size_t>(q * static_cast<double>(samples.size() - 1) + 0.5);
        return samples[std::min(index, samples.size() - 1)] * 1e6;
    };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = samples.back() * 1e6;
}

// setInt on one key, a new value every time (an unchanged value is not written at all).
void BM_StoreSetInt(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < 100; ++i)
        store->setInt("key " + std::to_string(i), i);  // a few other values
    store->checkpoint();
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        store->setInt("coins", ++value);
        double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed);
        if (value % kWritesPerScene == 0) {  // a scene change: not timed
            store->checkpoint();
            store->waitForCheckpoint();  // as the game's writes come seconds apart
        }
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_StoreSetInt)
    ->UseManualTime()
    ->Iterations(50000)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// A purchase's three writes (the coins, the owned total, the copy): state.range(0) = 1 commits
// them together as the game does, 0 commits each on its own, which is the reference measured in
// the same run.
void BM_StorePurchase(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < 100; ++i) store->setInt("key " + std::to_string(i), i);
    store->checkpoint();
    const bool together = state.range(0) == 1;
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        {
            std::optional<rs::StoreAction> action;
            if (together) action.emplace(*store);
            ++value;
            store->setInt("money_all", 100000 - value);
            store->setInt("number_locomotives_wagons", value);
            store->setInt("WF1R", value);
        }
        double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed);
        if (value % kWritesPerScene == 0) {
            store->checkpoint();
            store->waitForCheckpoint();
        }
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_StorePurchase)
    ->ArgName("together")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20000)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

// setString of a saved train (a couple of hundred bytes), changing every time.
void BM_StoreSetString(benchmark::State& state) {
    TempStore store;
    std::string train;
    for (int i = 0; i < 20; ++i) train += "loco-" + std::to_string(i) + ",wagon-red,wagon-blue,";
    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(state.max_iterations));
    int n = 0;
    for (auto _ : state) {
        std::string value = train + std::to_string(++n);
        auto start = Clock::now();
        store->setString("train", value);
        double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed);
        if (n % kWritesPerScene == 0) {
            store->checkpoint();
            store->waitForCheckpoint();
        }
    }
    state.counters["bytes"] = static_cast<double>(train.size());
    reportPercentiles(state, samples);
}
BENCHMARK(BM_StoreSetString)
    ->UseManualTime()
    ->Iterations(50000)
    ->Repetitions(3)
    ->Unit(benchmark::kMicrosecond);

void BM_StoreGetIntCached(benchmark::State& state) {
    TempStore store;
    for (int i = 0; i < 100; ++i) store->setInt("key " + std::to_string(i), i);
    store->setInt("coins", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store->getInt("coins"));
}
BENCHMARK(BM_StoreGetIntCached)->Repetitions(3);

void BM_StoreGetStringCached(benchmark::State& state) {
    TempStore store;
    store->setString("train", "loco,wagon-red,wagon-blue,wagon-green");
    for (auto _ : state) benchmark::DoNotOptimize(store->getString("train"));
}
BENCHMARK(BM_StoreGetStringCached)->Repetitions(3);

// A passive checkpoint after a scene of state.range(0) writes to distinct keys (only the
// checkpoint is timed, until it is done). It syncs the WAL and the main file, so it is the one
// place that waits on the disk; it runs on the store's own thread, and the frame that asks for it
// pays only the request (BM_StoreBetweenFrames/1).
void BM_StoreCheckpoint(benchmark::State& state) {
    TempStore store;
    const int writes = static_cast<int>(state.range(0));
    std::vector<double> samples;
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < writes; ++i)
            store->setInt("key " + std::to_string(i), round * 100000 + i);
        auto start = Clock::now();
        store->checkpoint();
        store->waitForCheckpoint();
        double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed);
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_StoreCheckpoint)
    ->UseManualTime()
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

// The store's work after a frame: nothing due (almost every frame), and the passive checkpoint
// of a journal that has passed 1000 pages (once in a long run of stops without a scene change).
void BM_StoreBetweenFrames(benchmark::State& state) {
    TempStore store;
    const bool due = state.range(0) != 0;
    std::vector<double> samples;
    int value = 0;
    for (auto _ : state) {
        for (int i = 0; i < (due ? 1000 : 1); ++i) store->setInt("coins", ++value);
        auto start = Clock::now();
        store->betweenFrames(1.0 / 60);
        double elapsed = seconds(Clock::now() - start);
        state.SetIterationTime(elapsed);
        samples.push_back(elapsed);
        store->waitForCheckpoint();
        if (!due && value % kWritesPerScene == 0) store->checkpoint();
    }
    reportPercentiles(state, samples);
}
BENCHMARK(BM_StoreBetweenFrames)
    ->UseManualTime()
    ->Arg(0)
    ->Arg(1)
    ->Iterations(100)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
