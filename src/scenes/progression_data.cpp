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

#include <cctype>
#include <charconv>
#include <string>

#include "run/controller_lw.h"
#include "run/controller_platform.h"
#include "run/move_map.h"
#include "scenes/catalogue.h"
#include "scenes/depot_catalogue.h"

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

// Levels 1 to 10 as designed; from 11 on every level pays coins (below).
constexpr Row kRows[] = {
    {1, cell_distribution::coins, 150, "Level 1! Here are 150 coins."},
    {2, cell_distribution::locomotive, 0, "Level 2! A new locomotive is waiting."},
    {3, cell_distribution::wagon, 0, "Level 3! New wagons are waiting."},
    {4, cell_distribution::locomotive, 0, "Level 4! A faster locomotive is waiting."},
    {5, cell_distribution::coins, 300, "Level 5! Here are 300 coins."},
    {6, cell_distribution::gift, 0, "Level 6! From today a reward waits for you every day."},
    {7, cell_distribution::coins, 400, "Level 7! Here are 400 coins."},
    {8, cell_distribution::coins, 450, "Level 8! Here are 450 coins."},
    {9, cell_distribution::coins, 500, "Level 9! Here are 500 coins."},
    {10, cell_distribution::coins, 1000, "Level 10! Here are 1000 coins."},
};
constexpr int kCoinsAtLevel11 = 550;
constexpr int kCoinsPerFurtherLevel = 50;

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
    for (int level = 11; level < kMaxLevel; ++level) {
        int coins = kCoinsAtLevel11 + kCoinsPerFurtherLevel * (level - 11);
        cells.push_back(cell(
            level, cell_distribution::coins, coins,
            "Level " + std::to_string(level) + "! Here are " + std::to_string(coins) + " coins."));
    }
    return cells;
}

std::vector<int> buildExperience() {
    // 80 for level 0, then ten more for every level.
    std::vector<int> needed;
    for (int level = 0; level <= kMaxLevel; ++level) needed.push_back(80 + 10 * level);
    return needed;
}

// The station's pay and cells, and the braking, come from the tables the run and the upgrade use;
// a locomotive's ability works from this braking level on.
constexpr int kAbilityLevel = 3;
constexpr int kFirstCells = 6;

int cellsAt(int stationLevel) {
    return stationLevel >= ButtonsLevelUpgrades::kStationLevelForMoreCells
               ? ButtonsLevelUpgrades::kMoreCells
               : kFirstCells;
}

std::string seconds(float value) {
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return (error == std::errc{} ? std::string(buffer, end) : std::string("?")) + " s";
}

std::string coins(int n) {
    return std::to_string(n) + (n == 1 ? " coin" : " coins");
}

// The parts of a step, "A and B"; `otherwise` when the step adds nothing.
std::string nextStep(const std::vector<std::string>& parts, const std::string& otherwise) {
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : " and ") + part;
    return "Next step: " + (joined.empty() ? otherwise : joined);
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

UpgradeTexts stationUpgrade(int level) {
    int pay = ControllerPlatform::payAtStationLevel(level);
    UpgradeTexts texts;
    texts.now =
        "Now: " + coins(pay) + " a stop, " + std::to_string(cellsAt(level)) + " depot cells";
    if (level >= kUpgradeSteps) return texts;
    std::vector<std::string> parts;
    if (int more = ControllerPlatform::payAtStationLevel(level + 1); more > pay)
        parts.push_back(coins(more) + " a stop");
    if (int cells = cellsAt(level + 1); cells > cellsAt(level))
        parts.push_back(std::to_string(cells) + " depot cells");
    texts.next = nextStep(parts, "the same pay");
    return texts;
}

UpgradeTexts locomotiveUpgrade(int level, const ControllerLW* lead) {
    const ModelEntry* model = lead ? findModel(lead->ID) : nullptr;
    std::string name = model ? model->name : "The locomotive";
    std::string ability = model ? abilityDescription(model->ability) : "";
    float step = MoveMap::brakingStepAt(level);
    UpgradeTexts texts;
    texts.now = "Now: " + name + " brakes in steps of " + seconds(step);
    if (!ability.empty() && level >= kAbilityLevel) texts.now += ", with its ability";
    if (level >= kUpgradeSteps) return texts;
    std::vector<std::string> parts;
    if (float shorter = MoveMap::brakingStepAt(level + 1); shorter < step)
        parts.push_back("steps of " + seconds(shorter));
    if (!ability.empty() && level + 1 == kAbilityLevel)
        parts.push_back("its ability (" + lowerCase(ability) + ")");
    texts.next = nextStep(parts, "the same braking (" + name + " has no ability)");
    return texts;
}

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
        {"Day 1", "Welcome back! Come tomorrow for more.", 100, "circle", kCoinGold},
        {"Day 2", "Two days in a row!", 150, "circle", kCoinGold},
        {"Day 3", "Three days running.", 200, "circle", kCoinGold},
        {"Day 4", "Halfway through the week.", 250, "circle", kCoinGold},
        {"Day 5", "Five days on the line.", 300, "circle", kCoinGold},
        {"Day 6", "One more day to the big one.", 400, "circle", kCoinGold},
        {"Day 7", "A whole week! The biggest reward.", 600, "check", kGiftGreen},
    }};
    return days;
}

}  // namespace rs::progression
