// The depot end to end through the real program and its scripted driver: from the menu into
// the depot, composing, recolouring and leaving, and the saved train in the menu and the run.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_binary.h"

namespace rs {
namespace {

using testing::ProgramRun;
using testing::runRailstop;
using testing::scratchDirectory;

ProgramRun play(const std::string& dir, const std::string& script) {
    return runRailstop("--headless --seed 5 --store '" + dir + "/save.db'", script);
}

// From the menu into the depot, whose hint the player has closed before; the fade and the change
// of scene take a little over a second.
const std::string kIntoDepot = "set str DepotHint Seen\ntap \"Button Depot\"\nwait 1.5\n";
const std::string kCell = "@ControllerCellCreateTrain#";
// Where the selected cell never reaches: a corner of the exit zone.
const std::string kExit = "tap-at 10 950\n";

std::string field(int cell, const std::string& name) {
    return "print field " + kCell + std::to_string(cell) + " ControllerCellCreateTrain " + name +
           "\n";
}

TEST(DepotScriptTest, AFirstStartShowsTheStartingTrainAndRefusesALockedCell) {
    std::string dir = scratchDirectory();
    auto run = play(dir, kIntoDepot + "print scene\n" + field(0, "Id") + field(0, "CellReady") +
                             field(2, "CellReady") + field(5, "lockCell") + field(6, "lockCell") +
                             "tap " + kCell + "6\n" + "print text \"Text Error\"\n" +
                             "print active \"Exit Zone\"\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("scene \"Create Train\""));
    EXPECT_TRUE(run.has("field \"" + kCell + "0\" ControllerCellCreateTrain Id \"LF0B\""));
    EXPECT_TRUE(
        run.has("field \"" + kCell + "0\" ControllerCellCreateTrain CellReady \"Locomotive\""));
    EXPECT_TRUE(
        run.has("field \"" + kCell + "2\" ControllerCellCreateTrain CellReady \"Wagon_2\""));
    EXPECT_TRUE(run.has("field \"" + kCell + "5\" ControllerCellCreateTrain lockCell false"));
    EXPECT_TRUE(run.has("field \"" + kCell + "6\" ControllerCellCreateTrain lockCell true"));
    EXPECT_TRUE(run.has("text \"Text Error\" \"NEED 3 LEVEL PLATFORMS\""));
    EXPECT_TRUE(run.has("active \"Exit Zone\" false"));
}

TEST(DepotScriptTest, AnExchangeAndARecolourAreSavedOnLeavingAndRunInTheNextRun) {
    std::string dir = scratchDirectory();
    // A bought boxcar waits in the grid as cell 3; its second colour button is orange.
    auto run = play(dir, "set int WF1R 1\nset int number_locomotives_wagons 4\n" + kIntoDepot +
                             "tap " + kCell +
                             "3\nframes 2\n"  // select the boxcar
                             "tap " +
                             kCell + "2\nframes 3\n"  // exchange it with the last coach
                             + field(3, "CellReady") + field(2, "CellReady") + "tap " + kCell +
                             "3\nwait 1\n"  // select it again, in its slot
                             "tap @SelectColorLW#10\n" +
                             field(3, "Id") + kExit +
                             "frames 3\nkey back\nwait 1.5\n"
                             "print scene\nprint str Locomotive\nprint str Wagon_1\n"
                             "print str Wagon_2\nprint str SaveLocomotive\n"
                             "print field Wagon_2 ControllerLW idColor\n"
                             "tap \"Button Play\"\nwait 2\nprint scene\n"
                             "print field Wagon_2 ControllerLW idColor\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(
        run.has("field \"" + kCell + "3\" ControllerCellCreateTrain CellReady \"Wagon_2\""));
    EXPECT_TRUE(run.has("field \"" + kCell + "2\" ControllerCellCreateTrain CellReady none"));
    EXPECT_TRUE(run.has("log info: Change ID and color"));
    EXPECT_TRUE(run.has("field \"" + kCell + "3\" ControllerCellCreateTrain Id \"WF1O\""));
    EXPECT_TRUE(run.has("log info: Save"));
    EXPECT_TRUE(run.has("scene \"Menu\""));
    EXPECT_TRUE(run.has("str \"Locomotive\" \"LF0B\""));
    EXPECT_TRUE(run.has("str \"Wagon_1\" \"WF0\""));
    EXPECT_TRUE(run.has("str \"Wagon_2\" \"WF1O\""));
    EXPECT_TRUE(run.has("str \"SaveLocomotive\" \"Save\""));
    // The menu's train and then the run's are built from the saved train.
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(),
                         "field \"Wagon_2\" ControllerLW idColor \"WF1O\""),
              2);
    EXPECT_TRUE(run.has("scene \"Game\""));
}

TEST(DepotScriptTest, LeavingWithAnEmptySlotKeepsThePreviousTrainAndSaysSo) {
    std::string dir = scratchDirectory();
    auto run = play(dir, kIntoDepot + "tap " + kCell + "0\nframes 2\nkey back\n" +
                             "print text \"Text Error\"\nwait 1.5\nprint scene\n"
                             "print str Locomotive\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("log warning: Train not saved: a ready slot is empty"));
    EXPECT_TRUE(run.has("text \"Text Error\" \"TRAIN NOT SAVED: FILL ALL 3 PLACES\""));
    EXPECT_FALSE(run.has("log info: Save"));
    EXPECT_TRUE(run.has("scene \"Menu\""));
    EXPECT_TRUE(run.has("str \"Locomotive\" \"LF0B\""));
}

TEST(DepotScriptTest, AfterTheStationUpgradeAllFifteenCellsAreUsableAndTheGridScrolls) {
    std::string dir = scratchDirectory();
    auto run = play(dir, "set int NumberCells 15\n" + kIntoDepot + field(14, "lockCell") +
                             "drag 270 900 270 760 0.3\n"
                             "print field @ScrollingCreateTrain ScrollingCreateTrain isScrolling\n"
                             "wait 3\n"
                             "print field Content RectTransform anchoredPosition\n"
                             "print active \"Exit Zone\"\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("field \"" + kCell + "14\" ControllerCellCreateTrain lockCell false"));
    EXPECT_TRUE(run.has("field \"@ScrollingCreateTrain\" ScrollingCreateTrain isScrolling false"));
    // Let go 280 units up, nearer the foot of the list at 380: it settles there, and the drag
    // that began on a cell selected nothing.
    EXPECT_TRUE(run.has("field \"Content\" RectTransform anchoredPosition 0 380 0"));
    EXPECT_TRUE(run.has("active \"Exit Zone\" false"));
}

}  // namespace
}  // namespace rs
