// The stored keys of the player's progress, and the few rules every reader of them shares.
#pragma once

#include <string>
#include <string_view>

namespace rs {

class Log;
class SettingsStore;

namespace keys {
inline constexpr std::string_view kStartGame = "StartGame";
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kMoney = "money_all";
inline constexpr std::string_view kTopScore = "Top Score";
inline constexpr std::string_view kLevelPlayer = "LevelPlayer";
inline constexpr std::string_view kExperience = "Experience";
inline constexpr std::string_view kMaxExperience = "MaxExperience";
inline constexpr std::string_view kNumDay = "NumDay";
inline constexpr std::string_view kTip = "Tip";
inline constexpr std::string_view kForest = "Forest";
inline constexpr std::string_view kNumberCells = "NumberCells";
inline constexpr std::string_view kOwnedCount = "number_locomotives_wagons";
inline constexpr std::string_view kLocomotive = "Locomotive";
inline constexpr std::string_view kWagon1 = "Wagon_1";
inline constexpr std::string_view kWagon2 = "Wagon_2";
inline constexpr std::string_view kSaveLocomotive = "SaveLocomotive";
// "Seen" once the player has closed the depot's first-visit hint.
inline constexpr std::string_view kDepotHint = "DepotHint";
}  // namespace keys

// The highest station upgrade ("Forest") and braking upgrade a save can hold.
inline constexpr int kMaxStationLevel = 5;
inline constexpr int kMaxBrakingLevel = 5;

// True when the level `value`, read from `key`, lies in [low, high]; otherwise logs that the save
// holds a level out of range (a damaged or hand-edited save), which counts as no level.
bool storedValueInRange(int value, std::string_view key, int low, int high, Log& log);

// Reads an int the game keeps within [low, high]; a value outside it is logged and read as the
// nearer end, so no sum or index built on it can go out of range.
int readStoredInt(SettingsStore& store, std::string_view key, int low, int high, Log& log);

// Sounds play only when the switch reads exactly "On", read at the moment a sound would start.
bool soundOn(SettingsStore& store);

// The braking level of a locomotive model: its identifier without colour, then "Level".
std::string brakingLevelKey(std::string_view modelId);

}  // namespace rs
