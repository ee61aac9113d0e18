// Repairs of saves left half-way through an action by older builds.
#include "scenes/save_repair.h"

#include <algorithm>
#include <map>
#include <string>

#include "core/buttons_level_upgrades.h"
#include "core/player_state.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scenes/catalogue.h"
#include "shop/cell_shop.h"

namespace rs {

namespace {

constexpr std::string_view kTrainPlaces[] = {keys::kLocomotive, keys::kWagon1, keys::kWagon2};

int repairOwnedTotal(SettingsStore& store, Log& log) {
    int sum = 0;
    for (const ModelEntry& model : catalogueModels()) sum += shopOwnedCount(store, model.productId);
    int total = store.getInt(keys::kOwnedCount);
    if (total == sum) return 0;
    log.warning("Save repaired: \"" + std::string(keys::kOwnedCount) + "\" was " +
                std::to_string(total) + ", the owned models add up to " + std::to_string(sum));
    store.setInt(keys::kOwnedCount, sum);
    return 1;
}

int repairDepotCells(SettingsStore& store, Log& log) {
    int station = store.getInt(keys::kForest);
    int cells = store.getInt(keys::kNumberCells);
    if (station < ButtonsLevelUpgrades::kStationLevelForMoreCells || station > kMaxStationLevel ||
        cells >= ButtonsLevelUpgrades::kMoreCells)
        return 0;
    log.warning("Save repaired: station step " + std::to_string(station) + " had " +
                std::to_string(cells) + " depot cells instead of " +
                std::to_string(ButtonsLevelUpgrades::kMoreCells));
    store.setInt(keys::kNumberCells, ButtonsLevelUpgrades::kMoreCells);
    return 1;
}

// The model a train place names, or null for a name the run does not know (it has a fallback).
const ModelEntry* modelInPlace(SettingsStore& store, std::string_view place) {
    auto found = findIdColor(store.getString(place));
    return found ? found->model : nullptr;
}

int repairTrainPlaces(SettingsStore& store, Log& log) {
    std::map<const ModelEntry*, int> used;
    int repairs = 0;
    for (std::string_view place : kTrainPlaces) {
        const ModelEntry* model = modelInPlace(store, place);
        if (!model) continue;
        if (++used[model] <= shopOwnedCount(store, model->productId)) continue;
        // More places than copies: a wagon place takes a spare copy of the first model that has
        // one; the locomotive's place comes first, so it keeps its own.
        const ModelEntry* spare = nullptr;
        for (const ModelEntry& candidate : catalogueModels())
            if (shopOwnedCount(store, candidate.productId) > used[&candidate] &&
                findIdColor(candidate.productId)) {
                spare = &candidate;
                break;
            }
        if (!spare || place == keys::kLocomotive) continue;
        --used[model];
        ++used[spare];
        log.warning("Save repaired: \"" + std::string(place) + "\" named a second copy of " +
                    model->productId + ", which the player owns once; it now holds " +
                    spare->productId);
        store.setString(place, spare->productId);
        ++repairs;
    }
    return repairs;
}

}  // namespace

int repairInterruptedActions(SettingsStore& store, Log& log) {
    // A save the first launch has not set up yet has nothing to mend.
    if (store.getString(keys::kStartGame) != "start") return 0;
    StoreAction repair(store);
    return repairOwnedTotal(store, log) + repairDepotCells(store, log) +
           repairTrainPlaces(store, log);
}

}  // namespace rs
