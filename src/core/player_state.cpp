// Shared rules for reading the player's stored progress.
#include "core/player_state.h"

#include "platform/settings_store.h"

namespace rs {

bool soundOn(SettingsStore& store) {
    return store.getString(keys::kSound) == "On";
}

std::string brakingLevelKey(std::string_view modelId) {
    return std::string(modelId) + "Level";
}

}  // namespace rs
