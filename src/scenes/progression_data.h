// Progress between runs, as the designers tune it: experience per level, the level-up rewards,
// the daily series and the upgrade prices. The economy they make together is described at the
// top of progression_data.cpp.
#pragma once

#include <array>
#include <vector>

#include "core/buttons_level_upgrades.h"
#include "core/reward_records.h"

namespace rs::progression {

// The highest player level. No reward is granted at it, and the bar starts again from 0 there.
inline constexpr int kMaxLevel = 30;

// Points needed for the next level, by the level just reached: entry L is what level L needs.
// Entry 0 is what a new save needs for level 1 (the game manager writes it into the save).
// Every entry is at least 2.
const std::vector<int>& experienceGetLevel();

// The level-up rewards, in the order they are looked up; every level from 1 to kMaxLevel - 1 has
// one. Locomotive and wagon panels name what the level opens in the shop.
const std::vector<LevelRewardCell>& levelRewards();

// The daily series of seven, from the first day of a streak to the seventh.
const std::array<DailyRewardEntry, 7>& dailyRewards();

// Price of the next station or locomotive step, by the current level 0 to 4; level 5 is the top.
inline constexpr int kUpgradeSteps = 5;
inline constexpr std::array<int, kUpgradeSteps> kUpgradePrices = {500, 1000, 2500, 3000, 4500};

// What a station level and a locomotive's braking level give, and what the next step adds, in
// the numbers the run uses. `lead` is the locomotive at the head of the train.
UpgradeTexts stationUpgrade(int level);
UpgradeTexts locomotiveUpgrade(int level, const ControllerLW* lead);

}  // namespace rs::progression
