// What the offline games stand-in costs the frame of a good stop that beats the best score: the
// submission hands the new profile to its writer thread; the synchronous write it replaced
// (temp file, fsync, rename) is timed beside it for comparison.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine.h"
#include "platform/file_writer.h"
#include "platform/log.h"
#include "platform/offline_services.h"
#include "platform/settings_store.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path freshDirectory(const char* name) {
    fs::path dir = fs::temp_directory_path() /
                   (std::string("railstop-bench-") + name + "-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A signed-in player's every new best: timed on the caller's (the frame's) thread only.
void BM_NewBestScoreSubmission(benchmark::State& state) {
    fs::path dir = freshDirectory("profile");
    {
        rs::Log log;
        rs::ServiceFaults faults;
        rs::MemoryStore store;
        std::ofstream(dir / "profile.txt") << "signed_in\t1\n";
        rs::OfflineGamesService games((dir / "profile.txt").string(), faults, log);
        rs::Engine engine({&store, nullptr, &log, &games, nullptr, nullptr});
        games.attach(engine);
        std::int64_t score = 0;
        for (auto _ : state) {
            auto start = Clock::now();
            games.submitScore(rs::kDefaultLeaderboardId, ++score, "");
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            if (score % 64 == 0) games.flushProfile();  // let the disk keep up, untimed
        }
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_NewBestScoreSubmission)
    ->UseManualTime()
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

// The same profile written on the caller's thread, as every new best used to be.
void BM_ProfileWrittenOnTheCallersThread(benchmark::State& state) {
    fs::path dir = freshDirectory("profile-sync");
    std::string contents =
        "# The offline games service's player, kept between launches\nformat\t2\nplayer\tPlayer\n"
        "signed_in\t1\nbest\tCgkIrailstop-best-score\t123\t2026-01-05T10:00:00\n";
    std::string error;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rs::writeFileAtomically((dir / "profile.txt").string(), contents, error));
    fs::remove_all(dir);
}
BENCHMARK(BM_ProfileWrittenOnTheCallersThread)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace
