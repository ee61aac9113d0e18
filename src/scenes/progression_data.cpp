// Progress between runs as the designers tune it.
//
// The economy. A typical run has 15 good stops. A good stop pays the station level's base
// (1, 2, 3, 3, 4, 5 coins at levels 0 to 5) plus one coin for every ten points of the run's
// score so far, and is worth one experience point. So a typical run brings 15 points and, at
// station level 0, 9 x 1 + 6 x 2 = 21 coins (36 at station level 1, 51 at level 2). A new player
// starts with 200 coins, at level 0, needing 80 points.
//
// - First level-up: 80 points, during the 6th run. Level 1 pays 150 coins and opens the first
//   wagon in the shop.
// - First shop purchase: the first wagon, which we assume costs 250 to 350 coins and needs level
//   1: after the 6th run the player holds 200 + 6 x 21 + 150 = 476 coins.
// - First upgrade (500 coins): after the 8th run for a player who saves for it (518 coins).
// - First locomotive, which we assume costs 500 to 700 coins and needs level 2: level 2 comes at
//   170 points, during the 12th run, with 200 + 12 x 21 + 150 = 602 coins for a saver.
// At about five runs a session, all of these come in the second or third session. Daily rewards
// begin at level 6 (630 points, about 42 runs); a week of them is worth 2000 coins, about 40
// runs' pay at station level 2, the level a player of that experience usually has.
#include "scenes/progression_data.h"

#include <string>

#include "scenes/catalogue.h"

namespace rs::progression {

namespace {

constexpr Color kCoinGold{1.0f, 0.84f, 0.2f, 1};
constexpr Color kLocomotiveBlue{0.25f, 0.5f, 0.9f, 1};
constexpr Color kWagonRed{0.85f, 0.35f, 0.25f, 1};
constexpr Color kGiftGreen{0.35f, 0.8f, 0.45f, 1};

// One row of the designers' table; the shop line is added from the catalogue.
struct Row {
    int level;
    cell_distribution kind;
    int coins;
    const char* text;
};

// Levels 1 to 12 as designed; from 13 on every level pays coins (below).
constexpr Row kRows[] = {
    {1, cell_distribution::coins, 150, "Level 1! Here are 150 coins."},
    {2, cell_distribution::locomotive, 0, "Level 2! A new locomotive is waiting."},
    {3, cell_distribution::coins, 250, "Level 3! Here are 250 coins."},
    {4, cell_distribution::wagon, 0, "Level 4! A new wagon is waiting."},
    {5, cell_distribution::coins, 400, "Level 5! Here are 400 coins."},
    {6, cell_distribution::gift, 0, "Level 6! From today a reward waits for you every day."},
    {7, cell_distribution::locomotive, 0, "Level 7! A faster locomotive is waiting."},
    {8, cell_distribution::coins, 500, "Level 8! Here are 500 coins."},
    {9, cell_distribution::wagon, 0, "Level 9! New wagons are waiting."},
    {10, cell_distribution::coins, 600, "Level 10! Here are 600 coins."},
    {11, cell_distribution::coins, 300, "Level 11! Here are 300 coins."},
    {12, cell_distribution::locomotive, 0, "Level 12! The heavy locomotive is waiting."},
};
constexpr int kFirstCoinLevel = 13;
constexpr int kCoinsAtLevel13 = 200;
constexpr int kCoinsPerFurtherLevel = 20;

// "Now in the shop: Boxcar, Tanker." for the models that level `level` opens; empty if none.
std::string shopLine(int level) {
    std::string names;
    for (const ModelEntry& model : catalogueModels()) {
        if (model.levelNeeded != level || model.price <= 0) continue;
        names += (names.empty() ? "" : ", ") + model.name;
    }
    return names.empty() ? std::string() : " Now in the shop: " + names + ".";
}

LevelRewardCell cell(int level, cell_distribution kind, int coins, std::string text) {
    LevelRewardCell c;
    c.NameCell = "Level " + std::to_string(level);
    c.cell_Distribution = kind;
    c.plusCoins = coins;
    c.level = level;
    c.Description = std::move(text) + shopLine(level);
    switch (kind) {
        case cell_distribution::coins:
            c.Icon = "circle";
            c.IconColor = kCoinGold;
            break;
        case cell_distribution::locomotive:
            c.Icon = "round";
            c.IconColor = kLocomotiveBlue;
            break;
        case cell_distribution::wagon:
            c.Icon = "round";
            c.IconColor = kWagonRed;
            break;
        case cell_distribution::gift:
            c.Icon = "check";
            c.IconColor = kGiftGreen;
            break;
    }
    return c;
}

std::vector<LevelRewardCell> buildRewards() {
    std::vector<LevelRewardCell> cells;
    for (const Row& row : kRows) cells.push_back(cell(row.level, row.kind, row.coins, row.text));
    for (int level = kFirstCoinLevel; level < kMaxLevel; ++level) {
        int coins = kCoinsAtLevel13 + kCoinsPerFurtherLevel * (level - kFirstCoinLevel);
        cells.push_back(cell(
            level, cell_distribution::coins, coins,
            "Level " + std::to_string(level) + "! Here are " + std::to_string(coins) + " coins."));
    }
    return cells;
}

std::vector<int> buildExperience() {
    // 15 for level 0 and five more for every level up to 6; 40 each up to 23, about a run of a
    // middling player; then twenty more for every level.
    std::vector<int> needed;
    for (int level = 0; level <= kMaxLevel; ++level)
        needed.push_back(level < 6 ? 15 + 5 * level : level < 24 ? 40 : 40 + 20 * (level - 23));
    return needed;
}

}  // namespace

const std::vector<int>& experienceGetLevel() {
    static const std::vector<int> table = buildExperience();
    return table;
}

const std::vector<LevelRewardCell>& levelRewards() {
    static const std::vector<LevelRewardCell> cells = buildRewards();
    return cells;
}

const std::array<DailyRewardEntry, 7>& dailyRewards() {
    static const std::array<DailyRewardEntry, 7> days = {{
        {"Day 1", "Welcome back! Come tomorrow for more.", 150, "circle", kCoinGold},
        {"Day 2", "Two days in a row!", 200, "circle", kCoinGold},
        {"Day 3", "Three days running.", 250, "circle", kCoinGold},
        {"Day 4", "Halfway through the week.", 300, "circle", kCoinGold},
        {"Day 5", "Five days on the line.", 350, "circle", kCoinGold},
        {"Day 6", "One more day to the big one.", 400, "circle", kCoinGold},
        {"Day 7", "A whole week! The biggest reward.", 800, "check", kGiftGreen},
    }};
    return days;
}

}  // namespace rs::progression
