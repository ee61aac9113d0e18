// Frame pacing and the first-run state of a new player.
#include "core/game_manager.h"

#include "core/player_state.h"
#include "platform/engine.h"

namespace rs {

void GameManager::awake() {
    engine().targetFrameRate = -1;  // the platform's own rate
    engine().vSyncCount = 1;
    SettingsStore& store = engine().store();
    if (store.getString(keys::kStartGame) == "start") return;
    engine().log().info("Новая игра");
    writeFirstRunState(store, firstLevelPoints);
}

void writeFirstRunState(SettingsStore& store, int firstLevelPoints) {
    // One commit; "StartGame" still goes last, so that a reader between the writes (or a save
    // written by an older build, killed half-way) starts the set-up again.
    StoreAction firstRun(store);
    store.setString(keys::kTip, "null");
    store.setString(keys::kLocomotive, "LF0B");
    store.setString(keys::kWagon1, "WF0");
    store.setString(keys::kWagon2, "WF0");
    store.setString(keys::kSaveLocomotive, "Save");
    store.setInt("LF0B", 1);
    store.setInt("WF0", 2);
    store.setInt("LF0Level", 0);
    store.setInt(keys::kForest, 0);
    store.setString(keys::kSound, "On");
    store.setInt(keys::kNumberCells, 6);
    store.setInt(keys::kOwnedCount, 3);
    store.setInt(keys::kLevelPlayer, 0);
    store.setInt(keys::kExperience, 0);
    store.setInt(keys::kMaxExperience, firstLevelPoints);
    store.setInt(keys::kMoney, 200);
    store.setString(keys::kStartGame, "start");
}

}  // namespace rs
