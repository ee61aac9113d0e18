// The plain records of the rewards a player collects between runs: level-up rewards and the
// daily series.
#pragma once

#include <string>

#include "platform/draw_list.h"

namespace rs {

// What a level-up reward is. Only coins do anything beyond the panel; there is no 2.
enum class cell_distribution { wagon = 0, locomotive = 1, coins = 3, gift = 4 };

// One entry of the level-up reward table.
struct LevelRewardCell {
    std::string NameCell;  // a label for the table's author; never shown
    std::string Icon;      // sprite shown on the panel
    Color IconColor;       // tint of the icon
    std::string Description;
    cell_distribution cell_Distribution = cell_distribution::coins;
    int plusCoins = 0;
    int level = 0;  // the player level at which it is granted
};

// One day of the daily reward series.
struct DailyRewardEntry {
    std::string name;  // the day's title
    std::string description;
    int plusNumCoins = 0;
    std::string sprite;
    Color spriteColor;
};

}  // namespace rs
