// Progress between runs as the designers tune it.
//
// The economy, as newcomers play it. A good stop pays the station level's base (1, 2, 3, 3, 4, 5
// coins at levels 0 to 5) plus one coin for every ten points of the run's score, and is worth
// one experience point; a new save holds 200 coins. scripts/progression plays players whose taps
// land 40 ms late with a Gaussian scatter of 30, 60 or 100 ms, from an empty save, one session of
// about 12 minutes a simulated day, buying the cheapest useful thing. A run lasts about 7.7, 4.5
// and 2.4 minutes for them (75, 38 and 19 good stops): better players stop more often but take as
// long in minutes, so the pace is planned in minutes of play, not in runs. Median of 11 players:
//
//   milestone                            30 ms          60 ms          100 ms
//                                        runs  min      runs  min      runs  min
//   first purchase (the Boxcar)          1     8        1     5        1     3
//   first level-up                       1     8        1     5        1     3
//   first upgrade                        2     17       3     16       7     19
//   level 5                              2     17       3     16       7     19
//   first daily reward (level 6)         3     27       5     26       10    26   all on day 2
//   first new locomotive (Workhorse)     1     8        2     11       5     13
//   a bought locomotive's ability        18    146      39    159      70    162
//   every shop model owned               37    298      88    375      161   378
//   nothing left to buy                  48    379      135   551      (beyond 35 days)
//
// - Levels need 15 points and five more a level up to level 6, then 40 (about one run of a
//   middling player) up to 24, then twenty more a level: a reward moment ends nearly every run
//   in the first two hours. The longest stretch without one there is 9 minutes for the 60 ms
//   player, and it is one long run: rewards come between runs, and that player's longest run in
//   those two hours lasts 8 minutes.
// - The Workhorse (level 2, 450) is the second purchase, before the depot fills; levels 3, 5, 8
//   and 10 pay 400 to 1000 coins, about a braking step each, so that it and the station are
//   upgraded early.
// - Coins an hour for the 60 ms player: about 2900 from runs, 1200 from level rewards and 1400
//   from daily rewards (a week of them is 2450).
#include "scenes/progression_data.h"

#include <cctype>
#include <string>

#include "platform/decimal_text.h"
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

// Levels 1 to 12 as designed; from 13 on every level pays coins (below).
constexpr Row kRows[] = {
    {1, cell_distribution::coins, 150, "Level 1! Here are 150 coins."},
    {2, cell_distribution::locomotive, 0, "Level 2! A new locomotive is waiting."},
    {3, cell_distribution::coins, 400, "Level 3! Here are 400 coins."},
    {4, cell_distribution::wagon, 0, "Level 4! A new wagon is waiting."},
    {5, cell_distribution::coins, 800, "Level 5! Here are 800 coins."},
    {6, cell_distribution::gift, 0, "Level 6! From today a reward waits for you every day."},
    {7, cell_distribution::locomotive, 0, "Level 7! A faster locomotive is waiting."},
    {8, cell_distribution::coins, 1000, "Level 8! Here are 1000 coins."},
    {9, cell_distribution::wagon, 0, "Level 9! New wagons are waiting."},
    {10, cell_distribution::coins, 1000, "Level 10! Here are 1000 coins."},
    {11, cell_distribution::coins, 500, "Level 11! Here are 500 coins."},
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
    return shortestDecimal(value) + " s";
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
    int pay = ControllerPlatform::stationPay(level);
    UpgradeTexts texts;
    texts.now =
        "Now: " + coins(pay) + " a stop, " + std::to_string(cellsAt(level)) + " depot cells";
    if (level >= kUpgradeSteps) return texts;
    std::vector<std::string> parts;
    if (int more = ControllerPlatform::stationPay(level + 1); more > pay)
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
