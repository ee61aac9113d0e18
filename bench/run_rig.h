// A game for benchmarks: the real scenes on a memory store, and a run played by the autoplayer.
#pragma once

#include <chrono>
#include <ctime>

#include "app/autoplay.h"
#include "core/game_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"
#include "scenes/game.h"

namespace rs::bench {

inline constexpr double kFrame = 1.0 / 60;

struct BenchGame {
    BenchGame() : engine({&store, nullptr, &log}) {
        writeFirstRunState(store);
        resetRunFlags();
        registerGame(engine);
        engine.random().setSeed(7);
    }
    MemoryStore store;
    Log log;
    Engine engine;
};

// A run in progress: the map moving, braking and stopping at every platform, the track laid
// ahead and cleared behind, the score and the pay.
struct AutoplayedRun : BenchGame {
    AutoplayedRun() {
        startRunFromMenu(engine);
        score = engine.scene().findComponent<ControllerScore_Top>();
    }
    void frame() { engine.frame(kFrame, player.next(engine, kFrame)); }
    // Plays on past the first-run tip and the first good stop.
    void warmUp() {
        for (int i = 0; i < 100'000 && score->Score < 1; ++i) frame();
    }
    // Solid boxes standing still beside the line, out of reach of anything the run moves.
    void addStaticColliders(int count) {
        for (int i = 0; i < count; ++i) {
            Object& o = engine.scene().create("Static Crate");
            o.transform().setLocalPosition({200.0f + static_cast<float>(i % 30) * 3.0f, -40.0f,
                                            -100.0f + static_cast<float>(i / 30) * 5.0f});
            o.addComponent<BoxCollider>().setSize({1, 1, 1});
        }
    }

    Autoplay player;
    ControllerScore_Top* score = nullptr;
};

inline double microsecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
        .count();
}

// This thread's processor time in microseconds: on a machine shared with other work, a moment
// spent waiting for a core does not count as the frame's.
inline double threadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace rs::bench
