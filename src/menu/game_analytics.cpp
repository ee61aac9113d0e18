// Analytics events; the value is part of the event's name, as the dashboards group them so.
#include "menu/game_analytics.h"

#include <string>

#include "core/player_state.h"
#include "platform/engine.h"

namespace rs {

void GameAnalytics::start() {
    SettingsStore& store = engine().store();
    CoinsControllerOnCoinsHavePlayer(store.getInt(keys::kMoney));
    LevelControllerOnLevelComplete(store.getInt(keys::kLevelPlayer));
}

void GameAnalytics::CoinsControllerOnCoinsHavePlayer(int coins) {
    engine().analytics().customEvent("COINS_HAVE_PLAYER:" + std::to_string(coins));
}

void GameAnalytics::LevelControllerOnLevelComplete(int level) {
    engine().analytics().customEvent("LEVEL_COMPLETE:" + std::to_string(level));
}

}  // namespace rs
