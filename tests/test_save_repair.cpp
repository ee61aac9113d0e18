// Saves that older builds, killed between two writes of one action, left half done: mended at
// launch without touching anything else.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/game_manager.h"
#include "platform/log.h"
#include "platform/settings_store.h"
#include "scenes/save_repair.h"

namespace rs {
namespace {

// One damaged save: `damage` edits a fresh first-run store, and `expectRepaired` checks the values
// the repair must leave.
struct RepairCase {
    const char* name;
    std::function<void(SettingsStore&)> damage;
    std::function<void(SettingsStore&)> expectRepaired;
    // Checked twice: as the return value of the repair and as the number of lines it logs.
    int repairs;
};

// A first-run save has a total of 3. A total of 4 without a new model goes back to 3, while a new
// model with the total still at 3 raises it to 4.
const RepairCase kRepairCases[] = {
    {"AHealthySaveIsLeftAlone", [](SettingsStore&) {}, [](SettingsStore&) {}, 0},
    {"TheTotalWrittenBeforeTheModelOfAPurchase",
     [](SettingsStore& s) { s.setInt("number_locomotives_wagons", 4); },
     [](SettingsStore& s) { EXPECT_EQ(s.getInt("number_locomotives_wagons"), 3); }, 1},
    {"TheModelOfAPurchaseWithoutItsTotal", [](SettingsStore& s) { s.setInt("WF1R", 1); },
     [](SettingsStore& s) { EXPECT_EQ(s.getInt("number_locomotives_wagons"), 4); }, 1},
    {"StationStepThreeWithoutItsCells", [](SettingsStore& s) { s.setInt("Forest", 3); },
     [](SettingsStore& s) { EXPECT_EQ(s.getInt("NumberCells"), 15); }, 1},
    {"StationStepTwoKeepsItsSixCells", [](SettingsStore& s) { s.setInt("Forest", 2); },
     [](SettingsStore& s) { EXPECT_EQ(s.getInt("NumberCells"), 6); }, 0},
    {"TwoPlacesNamingTheOneCopyOfAModel",
     [](SettingsStore& s) {
         // The total rises along with the model, so the doubled place is the only thing left to
         // repair.
         s.setInt("WF1R", 1);
         s.setInt("number_locomotives_wagons", 4);
         s.setString("Wagon_1", "WF1R");
         s.setString("Wagon_2", "WF1R");
     },
     [](SettingsStore& s) {
         EXPECT_EQ(s.getString("Wagon_1"), "WF1R");
         EXPECT_EQ(s.getString("Wagon_2"), "WF0") << "a spare copy takes the second place";
     },
     1},
    {"TheLocomotiveAlsoPulledAsAWagonItOwnsOnce",
     [](SettingsStore& s) { s.setString("Wagon_1", "LF0B"); },
     [](SettingsStore& s) {
         // The locomotive keeps the single copy, and the wagon place falls back to WF0.
         EXPECT_EQ(s.getString("Locomotive"), "LF0B");
         EXPECT_EQ(s.getString("Wagon_1"), "WF0");
     },
     1},
};

class SaveRepairTest : public ::testing::TestWithParam<RepairCase> {};

TEST_P(SaveRepairTest, MendsWhatAnInterruptedActionLeftAndNothingElse) {
    const RepairCase& c = GetParam();
    MemoryStore store;
    writeFirstRunState(store);
    // No case's damage writes the coins, so a different amount afterwards could only come from the
    // repair.
    store.setInt("money_all", 1234);
    c.damage(store);
    Log log;
    LogCapture capture(log);
    EXPECT_EQ(repairInterruptedActions(store, log), c.repairs);
    c.expectRepaired(store);
    EXPECT_EQ(store.getInt("money_all"), 1234) << "coins are never guessed at";
    EXPECT_EQ(capture.lines.size(), static_cast<size_t>(c.repairs))
        << ::testing::PrintToString(capture.lines);
    // With a start position of 0, rfind can match only at the very beginning, which makes this a
    // prefix check.
    for (const auto& [level, text] : capture.lines)
        EXPECT_EQ(text.rfind("Save repaired: ", 0), 0u) << text;
    EXPECT_EQ(repairInterruptedActions(store, log), 0) << "a repaired save needs no more";
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Saves, SaveRepairTest, ::testing::ValuesIn(kRepairCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(SaveRepairTest, ANewSaveIsNotTouched) {
    MemoryStore store;
    Log log;
    // Without the first-run state even a total that matches no models stays as it is, and nothing
    // counts as a repair.
    store.setInt("number_locomotives_wagons", 9);
    EXPECT_EQ(repairInterruptedActions(store, log), 0);
    EXPECT_EQ(store.getInt("number_locomotives_wagons"), 9);
}

}  // namespace
}  // namespace rs
