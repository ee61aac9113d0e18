// Shared rules for reading the player's stored progress.
#include "core/player_state.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/settings_store.h"

namespace rs {

// Reads the player's stored progress and checks it against a range: storedValueInRange refuses an
// outside value, readStoredInt pulls it to the nearer end, and both word their warning through one
// helper.
bool soundOn(SettingsStore& store) {
    return store.getString(keys::kSound) == "On";
}

namespace {
std::string outOfRange(int value, std::string_view key, int low, int high) {
    return "The save holds " + std::to_string(value) + " for '" + std::string(key) + "', outside " +
           std::to_string(low) + ".." + std::to_string(high);
}
}  // namespace

bool storedValueInRange(int value, std::string_view key, int low, int high, Log& log) {
    if (value >= low && value <= high) return true;
    log.warning(outOfRange(value, key, low, high) + "; it counts as no level");
    return false;
}

int readStoredInt(SettingsStore& store, std::string_view key, int low, int high, Log& log) {
    int value = store.getInt(key);
    if (value >= low && value <= high) return value;
    // With bounds 6..15, a stored 40 is read as 15 and a stored 2 as 6. `low` must not exceed
    // `high`, or std::clamp is undefined.
    int inRange = std::clamp(value, low, high);
    log.warning(outOfRange(value, key, low, high) + "; read as " + std::to_string(inRange));
    return inRange;
}

std::string brakingLevelKey(std::string_view modelId) {
    return std::string(modelId) + "Level";
}

}  // namespace rs
