// The real game on a memory store and the offline stand-in services, writing into a scratch
// directory of its own: scenes registered, run-wide flags reset before and after.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/offline_services.h"
#include "platform/settings_store.h"
#include "recording_store.h"
#include "scenes/game.h"
#include "scratch.h"

namespace rs::testing {

class OfflineGameRig {
public:
    // `scratch` names the directory, so a test's leftovers say whose they are.
    explicit OfflineGameRig(std::string_view scratch)
        : dir(freshDirectory(scratch)),
          services(dir + "/analytics.log", log),
          engine({&store, nullptr, &log, &services.games, &services.ads, &services.analytics}),
          capture(log) {
        services.attach(engine);
        resetRunFlags();
        registerGame(engine);
    }
    ~OfflineGameRig() {
        resetRunFlags();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    OfflineGameRig(const OfflineGameRig&) = delete;
    OfflineGameRig& operator=(const OfflineGameRig&) = delete;

    std::string dir;
    Log log;
    RecordingStore store;
    OfflineServices services;
    Engine engine;
    LogCapture capture;
};

}  // namespace rs::testing
