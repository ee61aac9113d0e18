// The depot through its real scene: filling and locking the cells, selecting, the ready slots
// and the exit zone, exchanges, colours and abilities, the snapping grid and saving on leaving.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/player_state.h"
#include "depot/cell_ready_train.h"
#include "depot/check_input_exit.h"
#include "depot/controller_all_cells_create_train.h"
#include "depot/controller_cell_create_train.h"
#include "depot/controller_save_create_train.h"
#include "depot/function_management.h"
#include "depot/scrolling_create_train.h"
#include "depot/select_color_lw.h"
#include "game_fixture.h"
#include "platform/audio_backend.h"
#include "platform/ui.h"
#include "scenes/catalogue.h"
#include "scenes/depot_catalogue.h"
#include "scenes/model_pictures.h"
#include "ui/errors_all_scene.h"

namespace rs {
namespace {

using Cell = ControllerAllCellsCreateTrain::Cell;

// The depot of a player whose save is set up by `prepare` (after the first-run values).
class DepotRig : public testing::GameFixture {
public:
    // Sets the save up in layers: loading the menu writes the first-run values, the hint is marked
    // as seen so that it takes no taps, and prepare comes last, so it can override both.
    explicit DepotRig(const std::function<void(SettingsStore&)>& prepare = {}, double dt = 1.0 / 60)
        : dt_(dt) {
        engine.loadSceneNow("Menu");  // the first-run values
        store.setString(keys::kDepotHint, "Seen");
        if (prepare) prepare(store);
        // Forgets the writes made so far, so that a test comparing store.writes sees just what
        // came from the depot onwards.
        store.writes.clear();
        engine.loadSceneNow("Create Train");
        step(2);
    }

    void step(int n) {
        for (int i = 0; i < n; ++i) engine.frame(dt_);
    }
    // Runs frames until the engine's clock has moved on by the given time. The small margin
    // absorbs rounding in the summed frame times; without it a wait of one second at 1/60 could
    // take 61 frames.
    void seconds(double s) {
        double until = engine.time().time + s;
        while (engine.time().time < until - 1e-9) engine.frame(dt_);
    }
    // A tap is a press and a release at one point in two separate frames. A failed ASSERT returns
    // from this helper alone, so the calling test goes on after it.
    void tapOn(Object& target) {
        auto point = engine.tapPoint(target);
        ASSERT_TRUE(point.has_value()) << target.name;
        pointer(PointerEvent::Kind::Press, *point);
        pointer(PointerEvent::Kind::Release, *point);
    }
    void pointer(PointerEvent::Kind kind, Vec2 at) {
        FrameInput input;
        input.pointer.push_back({kind, at});
        engine.frame(dt_, input);
    }

    // Looked up afresh on each call, so it stays right after a test loads the scene again. The
    // result is dereferenced unchecked, so the depot must be the current scene.
    ControllerAllCellsCreateTrain& all() {
        return *engine.scene().findComponent<ControllerAllCellsCreateTrain>();
    }
    // Depot cell i in grid order, wherever it stands now.
    ControllerCellCreateTrain& cell(int i) { return *all().cellScript.at(std::size_t(i)); }
    // Slots count from 0: the locomotive's place, then the two wagons'. An index past the end
    // throws through at() instead of reading beyond the list.
    CellReadyTrain& slot(int i) { return *all().CellReadyTrainsScripts.at(std::size_t(i)); }
    Object& exitZone() { return *engine.scene().findAny("Exit Zone"); }
    // A tap on the exit zone, in a corner that the selected cell never covers.
    void tapExit() {
        Vec2 corner{10, static_cast<float>(engine.screenHeight()) - 10};
        ASSERT_EQ(engine.hitTest(corner), &exitZone());
        pointer(PointerEvent::Kind::Press, corner);
        pointer(PointerEvent::Kind::Release, corner);
    }
    Object& middleZone() { return *engine.scene().findAny("Middle Zone"); }
    Object& content() { return *engine.scene().findAny("Content"); }
    Image& background(ControllerCellCreateTrain& c) { return *c.object().getComponent<Image>(); }
    Image& icon(ControllerCellCreateTrain& c) { return *c.imageIcon; }
    // Colour button i of a cell.
    Object& colourButton(ControllerCellCreateTrain& c, int i) {
        // Relies on the order of the children under Functions, where the buttons come first and
        // follow the order of the cell's colours.
        return *c.object().findChild("Functions")->child(std::size_t(i));
    }
    bool inSlot(ControllerCellCreateTrain& c, int i) {
        return c.object().parent() == &slot(i).object();
    }
    // Where the cell's home is in the grid: its index among the grid places.
    int gridPlace(ControllerCellCreateTrain& c) {
        auto& list = all().cellsNoUseCreateTrain;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == &c.object()) return int(i);
        return -1;
    }
    // Collects the texts of the error messages in the scene. Objects already marked for removal
    // are skipped, since they can still be in the scene's list.
    std::vector<std::string> errorTexts() {
        std::vector<std::string> out;
        for (auto& o : engine.scene().objects())
            if (o->name == "Text Error" && !o->pendingRemoval())
                out.push_back(o->getComponent<Text>()->text);
        return out;
    }
    // Counts the scene objects made for a clip by their name, so it tells how many are present
    // now, not how many were ever played.
    int soundsOf(ClipId clip) {
        return engine.scene().count("Sound " + std::string(clipName(clip)));
    }
    // Presses and lets go of the back key in two frames. The menu is not loaded yet when this
    // returns; tests that check for it wait another 1.2 seconds.
    void leave() {
        FrameInput back;
        back.backDown = true;
        engine.frame(dt_, back);
        FrameInput up;
        up.backUp = true;
        engine.frame(dt_, up);
    }

private:
    double dt_;
};

bool loggedPart(const DepotRig& rig, const std::string& part) {
    for (const auto& line : rig.capture.lines)
        if (line.second.find(part) != std::string::npos) return true;
    return false;
}

// The store of a player who owns these counts (nothing else), with this saved train.
auto owning(std::vector<std::pair<std::string, int>> counts, std::vector<std::string> train = {},
            int numberCells = 6) {
    // Captures by value because the returned function runs later, inside DepotRig's constructor,
    // when the parameters here are gone.
    return [=](SettingsStore& s) {
        // Takes away the starting locomotive and coaches written by the first run, so the player
        // owns just the listed counts. A listed LF0B or WF0 is set again on the next line.
        for (const char* key : {"LF0B", "WF0"}) s.setInt(key, 0);
        for (auto& [key, n] : counts) s.setInt(key, n);
        const char* slots[] = {"Locomotive", "Wagon_1", "Wagon_2"};
        // A train shorter than three leaves the remaining slots at their first-run values, while
        // an empty text makes a slot name nothing.
        for (std::size_t i = 0; i < train.size() && i < 3; ++i) s.setString(slots[i], train[i]);
        s.setInt("NumberCells", numberCells);
    };
}

// The first-run save owns one Bluebell and two Coaches, which take cells 0 to 2 and stand in the
// three slots, while cells 3 to 14 stay in the grid. With six cells open, 3 to 5 are empty but
// usable and 6 to 14 are locked.
TEST(DepotTest, AFirstStartShowsTheStartingTrainInItsSlotsAndLocksTheCellsBeyondSix) {
    DepotRig rig;
    EXPECT_EQ(rig.cell(0).object().name, "Bluebell");
    EXPECT_EQ(rig.cell(0).ID(), "LF0B");
    EXPECT_TRUE(rig.inSlot(rig.cell(0), 0));
    EXPECT_EQ(rig.cell(1).object().name, "Coach");
    EXPECT_TRUE(rig.inSlot(rig.cell(1), 1));
    EXPECT_TRUE(rig.inSlot(rig.cell(2), 2));
    EXPECT_EQ(rig.cell(2).ID(), "WF0");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rig.all().cellsUseCreateTrain[std::size_t(i)].get(), &rig.cell(i).object());
        // cellNotUse is true for a cell that stands in the train, the reverse of what the name
        // suggests.
        EXPECT_TRUE(rig.cell(i).cellNotUse);
        EXPECT_FALSE(rig.slot(i).TextAccessibility->activeSelf()) << "slot " << i;
    }
    for (int i = 3; i < 15; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(rig.cell(i).acCell());
        EXPECT_EQ(rig.cell(i).lockCell, i >= 6);
        EXPECT_EQ(rig.background(rig.cell(i)).color, rig.all().Default.color);
        EXPECT_EQ(rig.cell(i).imageIcon->object().activeSelf(), i >= 6);
        // The cells left in the grid have closed up: cell i stands at grid place i - 3.
        EXPECT_EQ(rig.gridPlace(rig.cell(i)), i - 3);
    }
    EXPECT_EQ(rig.all().cellsNoUseCreateTrain.size(), 12u);
    // The log says in Russian that cells 1 and 3 are occupied. It counts from 1, so these are
    // cells 0 and 2 here.
    EXPECT_TRUE(rig.capture.contains("Ячейка 1 занята"));
    EXPECT_TRUE(rig.capture.contains("Ячейка 3 занята"));
    EXPECT_TRUE(rig.capture.contains("6"));
    // The copy shows its own model's picture, the one the menu and the run draw.
    EXPECT_EQ(rig.icon(rig.cell(0)).picture, modelPicture(rig.engine, "LF0B"));
    EXPECT_EQ(rig.icon(rig.cell(1)).picture, modelPicture(rig.engine, "WF0"));
}

// The first visit explains the depot over it: no cell takes a tap until the hint's OK, which
// closes it for good; the way back works all the while.
TEST(DepotTest, TheFirstVisitExplainsTheDepotUntilItsOkAndNeverAgain) {
    // A stored value and whether the hint should then appear. The comparison is exact, so seen in
    // lower case does not count as closed and the hint is shown.
    struct Stored {
        const char* what;
        const char* value;
        bool shown;
    } cases[] = {{"a new player", "", true},
                 {"closed before", "Seen", false},
                 {"a damaged value", "seen", true}};
    for (const Stored& c : cases) {
        SCOPED_TRACE(c.what);
        DepotRig rig([&](SettingsStore& s) { s.setString(keys::kDepotHint, c.value); });
        rig.seconds(0.5);  // popped in
        Object& hint = rig.find("Depot Hint");
        ASSERT_EQ(hint.activeInHierarchy(), c.shown);
        Object& back = rig.find("Button Back");
        EXPECT_EQ(rig.engine.hitTest(*rig.engine.tapPoint(back)), &back);
        if (c.shown) {
            const std::string& how = rig.find("Text Hint").getComponent<Text>()->text;
            for (const char* says : {"pick it up", "swap", "padlocked", "saved"})
                EXPECT_NE(how.find(says), std::string::npos) << says;
            rig.tapOn(rig.cell(0).object());
            EXPECT_FALSE(rig.cell(0).moveCellinMid) << "the depot waits under the hint";
            rig.tapOn(rig.find("Button Ok (Depot Hint)"));
            EXPECT_FALSE(hint.activeInHierarchy());
            EXPECT_EQ(rig.store.getString(keys::kDepotHint), "Seen");
        }
        rig.tapOn(rig.cell(0).object());
        EXPECT_TRUE(rig.cell(0).moveCellinMid) << "then a tap picks a car up";
        // By now the save holds Seen in all three cases, either from the start or through the OK
        // button, so the reloaded depot must not explain itself again.
        rig.engine.loadSceneNow("Create Train");
        rig.step(2);
        EXPECT_FALSE(rig.find("Depot Hint").activeInHierarchy()) << "the next visit";
    }
}

TEST(DepotTest, AfterTheStationUpgradeNoCellOfTheFifteenIsLocked) {
    DepotRig rig([](SettingsStore& s) { s.setInt("NumberCells", 15); });
    for (int i = 0; i < 15; ++i) EXPECT_FALSE(rig.cell(i).lockCell) << i;
}

TEST(DepotTest, TwoSlotsNamingOneModelTakeTwoCopiesAndAThirdStaysInTheGrid) {
    // Ownership is counted under one key per model, whatever the colour: the player owns LF0B and
    // WF1R, while the saved train asks for LF0R and WF1O. Cells 1 to 3 hold the three WF1R copies;
    // the two wagon slots claim the first two as separate cells, and the third keeps its colour
    // and closes up to grid place 0.
    DepotRig rig(owning({{"LF0B", 1}, {"WF1R", 3}}, {"LF0R", "WF1O", "WF1O"}));
    // A coloured copy takes the saved colour, not the owned count's key.
    EXPECT_EQ(rig.cell(0).ID(), "LF0R");
    EXPECT_EQ(rig.cell(1).ID(), "WF1O");
    EXPECT_EQ(rig.cell(2).ID(), "WF1O");
    EXPECT_TRUE(rig.inSlot(rig.cell(1), 1));
    EXPECT_TRUE(rig.inSlot(rig.cell(2), 2));
    EXPECT_EQ(rig.cell(3).ID(), "WF1R");
    EXPECT_EQ(rig.gridPlace(rig.cell(3)), 0);
    // ...and the colour buttons' start shows it in its colour.
    EXPECT_EQ(rig.icon(rig.cell(0)).picture, modelPicture(rig.engine, "LF0R"));
}

TEST(DepotTest, ALockedCellSaysWhyAndSelectsNothing) {
    DepotRig rig;
    rig.tapOn(rig.cell(7).object());
    EXPECT_EQ(rig.errorTexts(), std::vector<std::string>{"NEED 3 LEVEL PLATFORMS"});
    EXPECT_EQ(rig.soundsOf(ClipId::Error), 1);
    EXPECT_FALSE(ControllerAllCellsCreateTrain::aciveCell);
    EXPECT_FALSE(rig.exitZone().activeSelf());
    // An empty cell does nothing at all.
    rig.tapOn(rig.cell(4).object());
    EXPECT_EQ(rig.errorTexts().size(), 1u);
    EXPECT_FALSE(ControllerAllCellsCreateTrain::aciveCell);
}

TEST(DepotTest, SelectingATrainCellEmptiesItsSlotAndTheExitZonePutsItBack) {
    DepotRig rig;
    ControllerCellCreateTrain& coach = rig.cell(2);
    rig.tapOn(coach.object());
    EXPECT_TRUE(coach.moveCellinMid);
    EXPECT_TRUE(ControllerAllCellsCreateTrain::aciveCell);
    EXPECT_TRUE(rig.exitZone().activeSelf());
    EXPECT_EQ(coach.object().parent(), &rig.middleZone());
    rig.step(1);
    EXPECT_TRUE(rig.slot(2).TextAccessibility->activeSelf());
    EXPECT_FALSE(rig.all().cellsUseCreateTrain[2]);
    // While it is selected the grid takes no taps; the train's cells and the zone do.
    EXPECT_FALSE(rig.background(rig.cell(5)).raycastTarget);
    EXPECT_TRUE(rig.background(rig.cell(1)).raycastTarget);
    rig.tapExit();
    EXPECT_FALSE(ControllerAllCellsCreateTrain::aciveCell);
    EXPECT_FALSE(rig.exitZone().activeSelf());
    rig.step(2);
    EXPECT_TRUE(rig.inSlot(coach, 2));
    EXPECT_EQ(rig.all().cellsUseCreateTrain[2].get(), &coach.object());
    EXPECT_FALSE(rig.slot(2).TextAccessibility->activeSelf());
    EXPECT_TRUE(rig.background(rig.cell(5)).raycastTarget);
}

TEST(DepotTest, ASelectedGridCellMovesIntoAnEmptySlotAndTheGridClosesUp) {
    // The save names a wagon the player does not own: slot 3 starts empty.
    DepotRig rig(owning({{"LF0B", 1}, {"WF0", 1}, {"WF1R", 1}}, {"LF0B", "WF0", "WF9"}));
    EXPECT_TRUE(loggedPart(rig, "WF9"));
    EXPECT_TRUE(rig.slot(2).TextAccessibility->activeSelf());
    // The owned copies fill cells 0 to 2 as Bluebell, Coach and Boxcar. The ASSERT guards that
    // order, on which the rest of the test depends.
    ControllerCellCreateTrain& boxcar = rig.cell(2);
    ASSERT_EQ(boxcar.object().name, "Boxcar");
    EXPECT_EQ(rig.gridPlace(boxcar), 0);
    rig.tapOn(boxcar.object());
    ASSERT_TRUE(boxcar.moveCellinMid);
    rig.tapOn(rig.slot(2).object());
    EXPECT_FALSE(boxcar.moveCellinMid);
    rig.step(2);
    EXPECT_TRUE(rig.inSlot(boxcar, 2));
    EXPECT_EQ(rig.all().cellsUseCreateTrain[2].get(), &boxcar.object());
    EXPECT_EQ(rig.gridPlace(rig.cell(3)), 0) << "the empty cell behind moved up";
    // The first grid place: the first column, the first row under the top of the list.
    EXPECT_EQ(rig.cell(3).ReturnPoint(), (Vec3{-350, -175, 0}));
    rig.leave();
    // Leaving saves the train because all three slots are filled again, and the boxcar's
    // identifier replaces the WF9 that was stored.
    EXPECT_EQ(rig.store.getString("Wagon_2"), "WF1R");
}

TEST(DepotTest, ASlotForLocomotivesRefusesASelectedWagon) {
    // The saved locomotive is an empty text, so slot 0 starts empty although the player owns a
    // Bluebell. The refusal can then come from the kind of car and not from an occupied slot.
    DepotRig rig(owning({{"WF0", 2}, {"WF1R", 1}, {"LF0B", 1}}, {"", "WF0", "WF0"}));
    ControllerCellCreateTrain& boxcar = rig.cell(3);
    ASSERT_EQ(boxcar.object().name, "Boxcar");
    rig.tapOn(boxcar.object());
    rig.tapOn(rig.slot(0).object());
    EXPECT_TRUE(boxcar.moveCellinMid) << "still selected";
    rig.step(2);
    EXPECT_EQ(rig.slot(0).cellInSlot(), nullptr);
}

// One attempted exchange. Both numbers are cells, not slots, and their order matters because the
// first cell is the one lifted into the middle zone.
struct ExchangeCase {
    const char* name;
    int selected;  // the cell selected first
    int tapped;    // the train cell tapped next
    bool swaps;
};

class DepotExchangeTest : public ::testing::TestWithParam<ExchangeCase> {};

// Cells: 0 Bluebell (slot 1), 1 Workhorse (grid), 2 and 3 Coach (slots 2, 3), 4 Boxcar (grid).
TEST_P(DepotExchangeTest, TwoCellsSwapHomesOnlyWhereEachSlotTakesTheOther) {
    const ExchangeCase& c = GetParam();
    DepotRig rig(
        owning({{"LF0B", 1}, {"LF1O", 1}, {"WF0", 2}, {"WF1R", 1}}, {"LF0B", "WF0", "WF0"}));
    ControllerCellCreateTrain& first = rig.cell(c.selected);
    ControllerCellCreateTrain& second = rig.cell(c.tapped);
    ASSERT_TRUE(second.cellNotUse);
    // Both homes are noted before the first tap, because selecting a cell moves it to the middle
    // zone and its old parent is lost.
    Object* secondHome = second.object().parent();
    Object* firstHome = first.object().parent();
    rig.tapOn(first.object());
    rig.step(1);
    rig.tapOn(second.object());
    rig.step(2);
    if (c.swaps) {
        EXPECT_FALSE(first.moveCellinMid);
        EXPECT_FALSE(ControllerAllCellsCreateTrain::aciveCell);
        EXPECT_EQ(first.object().parent(), secondHome);
        EXPECT_EQ(second.object().parent(), firstHome);
    } else {
        EXPECT_TRUE(first.moveCellinMid);
        EXPECT_EQ(second.object().parent(), secondHome);
    }
    // The lists hold each cell once, in the grid or in the train.
    auto& all = rig.all();
    // Checks the bookkeeping behind the picture for all five owned cars. A selected cell may be in
    // one list or in neither; any other must be in exactly one, so a swap that forgot to add or
    // remove an entry is caught even when the parents look right.
    for (int i = 0; i < 5; ++i) {
        Object* o = &rig.cell(i).object();
        int inGrid =
            int(std::count_if(all.cellsNoUseCreateTrain.begin(), all.cellsNoUseCreateTrain.end(),
                              [&](const Ref<Object>& r) { return r.get() == o; }));
        int inTrain =
            int(std::count_if(all.cellsUseCreateTrain.begin(), all.cellsUseCreateTrain.end(),
                              [&](const Ref<Object>& r) { return r.get() == o; }));
        EXPECT_LE(inGrid + inTrain, 1) << i;
        if (!rig.cell(i).moveCellinMid) {
            EXPECT_EQ(inGrid + inTrain, 1) << i;
        }
    }
}

// Slot 0 takes locomotives alone, while the other two take a locomotive or a wagon. An exchange
// must suit both homes: the lead cannot trade with cell 2, because the Coach would land in slot 0,
// though a Workhorse from the grid may take a Coach's place.
INSTANTIATE_TEST_SUITE_P(Kinds, DepotExchangeTest,
                         ::testing::Values(ExchangeCase{"GridWagonForTrainWagon", 4, 2, true},
                                           ExchangeCase{"GridLocomotiveForTrainWagon", 1, 3, true},
                                           ExchangeCase{"GridLocomotiveForTheLead", 1, 0, true},
                                           ExchangeCase{"GridWagonForTheLead", 4, 0, false},
                                           ExchangeCase{"TrainWagonForTrainWagon", 2, 3, true},
                                           ExchangeCase{"TheLeadForATrainWagon", 0, 2, false}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(DepotTest, ATapOnATrainCellWithNothingSelectedSelectsItAndExchangesNothing) {
    DepotRig rig;
    rig.tapOn(rig.cell(1).object());
    EXPECT_TRUE(rig.cell(1).moveCellinMid);
    EXPECT_TRUE(rig.inSlot(rig.cell(2), 2));
}

TEST(DepotTest, LabelsFollowTheKindOfTheSelectedCell) {
    DepotRig rig(owning({{"LF0B", 1}, {"WF0", 1}, {"WF3", 1}}, {"LF0B", "WF0", "WF3"}, 6));
    // The lead hides its label once selected, the Coach keeps an empty one, and the third car
    // shows its text.
    struct Row {
        int cell;
        bool shown;
        const char* text;
    } rows[] = {{0, false, ""}, {1, true, ""}, {2, true, "Coal Hopper"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cell);
        ControllerCellCreateTrain& c = rig.cell(row.cell);
        EXPECT_TRUE(c.textRemained->object().activeSelf());
        EXPECT_EQ(c.textRemained->text, "");
        rig.tapOn(c.object());
        rig.step(1);
        EXPECT_EQ(c.textRemained->object().activeSelf(), row.shown);
        if (row.shown) {
            EXPECT_EQ(c.textRemained->text, row.text);
        }
        // Puts the cell back so that the next row starts with nothing selected; otherwise its tap
        // would ask for an exchange.
        rig.tapExit();
        rig.step(2);
    }
}

TEST(DepotTest, RecolouringTheLeadChangesItsIdentifierAndPicturesAndLeavingSavesIt) {
    DepotRig rig;
    ControllerCellCreateTrain& lead = rig.cell(0);
    rig.tapOn(lead.object());
    rig.seconds(1);
    // Bluebell comes in red, blue and green: three buttons, blue chosen.
    Object& red = rig.colourButton(lead, 0);
    ASSERT_TRUE(red.activeSelf());
    EXPECT_TRUE(rig.colourButton(lead, 2).activeSelf());
    EXPECT_EQ(rig.colourButton(lead, 1).getComponent<Image>()->sprite, "ring");
    EXPECT_EQ(red.getComponent<Image>()->sprite, "circle");
    // Selected, a coloured model's picture is lifted by 40.
    EXPECT_EQ(lead.imageIcon->object().getComponent<RectTransform>()->offsetMin, (Vec2{0, 40}));
    rig.tapOn(red);
    EXPECT_EQ(lead.ID(), "LF0R");
    EXPECT_EQ(rig.icon(lead).picture, modelPicture(rig.engine, "LF0R"));
    EXPECT_TRUE(rig.capture.contains("Change ID and color"));
    EXPECT_EQ(red.getComponent<Image>()->sprite, "ring");
    // The colour already chosen changes nothing and logs only the identifier.
    rig.capture.lines.clear();
    rig.tapOn(red);
    EXPECT_TRUE(rig.capture.contains("LF0R"));
    EXPECT_FALSE(rig.capture.contains("Change ID and color"));
    // Put back and left: the train is written in order, then the save mark.
    rig.tapExit();
    rig.step(2);
    EXPECT_FALSE(red.activeSelf()) << "the buttons show only while selected";
    EXPECT_EQ(lead.imageIcon->object().getComponent<RectTransform>()->offsetMin, (Vec2{0, 0}));
    // Must come before leaving, so that the writes of the save are the ones judged for being in
    // one commit.
    rig.store.watchAction();
    rig.leave();
    EXPECT_TRUE(rig.store.allOrNothing()) << "the train's places are saved in one commit";
    // The list was emptied just before the depot loaded, so these four lines also show that
    // recolouring by itself writes nothing until the player leaves.
    EXPECT_EQ(rig.store.writes,
              (std::vector<std::string>{"Locomotive=\"LF0R\"", "Wagon_1=\"WF0\"", "Wagon_2=\"WF0\"",
                                        "SaveLocomotive=\"Save\""}));
    EXPECT_EQ(rig.store.getInt("LF0B"), 1) << "the owned count stays under its key";
    rig.seconds(1.2);
    EXPECT_EQ(rig.engine.scene().name(), "Menu");
}

TEST(DepotTest, LeavingWithAnEmptySlotKeepsThePreviousTrainAndSaysSo) {
    DepotRig rig;
    rig.tapOn(rig.cell(0).object());  // the lead leaves its slot for the middle zone
    rig.step(1);
    rig.leave();
    // Neither the two filled slots nor the save mark are written, so the stored train stays
    // complete instead of mixing old and new cars.
    EXPECT_TRUE(rig.store.writes.empty());
    EXPECT_EQ(rig.store.getString("Locomotive"), "LF0B");
    EXPECT_EQ(rig.errorTexts(), std::vector<std::string>{"TRAIN NOT SAVED: FILL ALL 3 PLACES"});
    EXPECT_TRUE(rig.capture.contains("Train not saved: a ready slot is empty"));
    rig.seconds(1.2);
    EXPECT_EQ(rig.engine.scene().name(), "Menu");
}

TEST(DepotTest, GreenAndGrayGiveOneButtonSinceTheyGiveOneIdentifier) {
    DepotRig rig(owning({{"LF2R", 1}, {"WF0", 2}}, {"LF2G", "WF0", "WF0"}));
    ControllerCellCreateTrain& swift = rig.cell(0);
    ASSERT_EQ(swift.object().name, "Swift");
    // Green and gray would both lead to LF2G, so the list holds two colours and the third button
    // has nothing to offer.
    ASSERT_EQ(swift.allColors.size(), 2u);
    EXPECT_EQ(swift.allColors[1].allColors, Cell::AllColors::Green);
    rig.tapOn(swift.object());
    rig.seconds(1);
    EXPECT_TRUE(rig.colourButton(swift, 1).activeSelf());
    EXPECT_FALSE(rig.colourButton(swift, 2).activeSelf());
    EXPECT_EQ(rig.icon(swift).picture, modelPicture(rig.engine, "LF2G"));
}

// A locomotive with its braking level. It is counted under the owned key but saved in the train
// under its colour, so the two identifiers differ.
struct AbilityCase {
    const char* owned;
    const char* train;
    int level;
    bool described;
};

class DepotAbilityTest : public ::testing::TestWithParam<AbilityCase> {};

TEST_P(DepotAbilityTest, TheDescriptionShowsOnceTheBrakingLevelIsAboveTwo) {
    const AbilityCase& c = GetParam();
    DepotRig rig([&](SettingsStore& s) {
        // Without the Bluebell the tested locomotive is the first owned car, which puts it in cell
        // 0.
        s.setInt("LF0B", 0);
        s.setInt(c.owned, 1);
        s.setString("Locomotive", c.train);
        // The level is stored under the model's own id, which is found through the coloured
        // identifier.
        auto entry = findIdColor(c.train);
        s.setInt(entry->model->id + "Level", c.level);
    });
    ControllerCellCreateTrain& lead = rig.cell(0);
    ASSERT_EQ(lead.ID(), c.train);
    auto* panel = lead.object().findChild("Functions")->getComponent<FunctionManagement>();
    Text& text = *panel->AbilityText;
    EXPECT_FALSE(text.object().activeSelf());
    rig.tapOn(lead.object());
    rig.step(1);
    EXPECT_TRUE(text.object().activeSelf());
    auto model = findIdColor(c.train)->model;
    // The text is shown in all the rows; what changes is its content. At level 2 it must differ
    // from the description, so the equality itself is compared with the expected answer.
    EXPECT_EQ(text.text == abilityDescription(model->ability), c.described) << text.text;
    EXPECT_EQ(rig.capture.contains(model->id + " способность открыта"), c.described);
}

INSTANTIATE_TEST_SUITE_P(Levels, DepotAbilityTest,
                         ::testing::Values(AbilityCase{"LF1O", "LF1Y", 2, false},
                                           AbilityCase{"LF1O", "LF1Y", 3, true},
                                           AbilityCase{"LF3B", "LF3O", 5, true}));

TEST(DepotTest, ATapOnACellThatTurnsIntoADragSelectsNothingAndTheGridSettles) {
    DepotRig rig([](SettingsStore& s) { s.setInt("NumberCells", 15); });
    Object& cellObject = rig.cell(5).object();
    Vec2 from = *rig.engine.tapPoint(cellObject);
    rig.pointer(PointerEvent::Kind::Press, from);
    // Ten moves, each 8 further than the last, raise the pointer by 80. Screen y grows downwards,
    // hence the minus sign, and 80 on the screen comes out as 160 in the list's units.
    for (int k = 1; k <= 10; ++k)
        rig.pointer(PointerEvent::Kind::Move, from + Vec2{0, -8.0f * float(k)});
    auto* snap = rig.content().getComponent<ScrollingCreateTrain>();
    EXPECT_TRUE(snap->IsScrolling());
    rig.pointer(PointerEvent::Kind::Release, from + Vec2{0, -80});
    EXPECT_FALSE(snap->IsScrolling());
    EXPECT_FALSE(ControllerAllCellsCreateTrain::aciveCell);
    // Let go 160 units up, nearer the top than the foot at 380: it glides back to the top.
    rig.seconds(2);
    EXPECT_NEAR(rig.content().getComponent<RectTransform>()->anchoredPosition().y, 0, 0.5f);
}

class DepotFrameRateTest : public ::testing::TestWithParam<int> {};

// Growth and settling must follow elapsed time, not the number of frames: the first 0.1 seconds
// are 3 frames at 30 and about 15 at 144, yet the scale has to fall in the same range.
TEST_P(DepotFrameRateTest, TheSelectedCellGrowsAndTheGridSettlesAlikeAtEveryFrameRate) {
    double dt = 1.0 / GetParam();
    DepotRig rig([](SettingsStore& s) { s.setInt("NumberCells", 15); }, dt);
    ControllerCellCreateTrain& coach = rig.cell(1);
    rig.tapOn(coach.object());
    rig.seconds(0.1);
    float early = coach.object().transform().localScale().x;
    EXPECT_GT(early, 1.2f);
    EXPECT_LT(early, 2.2f);
    rig.seconds(1);
    EXPECT_NEAR(coach.object().transform().localScale().x, 2.3f, 0.01f);
    rig.tapExit();
    rig.seconds(1);
    EXPECT_NEAR(coach.object().transform().localScale().x, 1.0f, 0.01f);

    // Dragged to 300 up, nearer the foot: it settles there.
    Vec2 from = *rig.engine.tapPoint(rig.cell(5).object());
    rig.pointer(PointerEvent::Kind::Press, from);
    // Spreads the drag over about a sixth of a second at each rate: 5 moves at 30, 10 at 60 and 24
    // at 144. The pointer then travels at the same speed, so the releases are comparable.
    int steps = std::max(2, GetParam() / 6);
    for (int k = 1; k <= steps; ++k)
        rig.pointer(PointerEvent::Kind::Move, from + Vec2{0, -150.0f * float(k) / float(steps)});
    rig.pointer(PointerEvent::Kind::Release, from + Vec2{0, -150});
    rig.seconds(2);
    EXPECT_NEAR(rig.content().getComponent<RectTransform>()->anchoredPosition().y, 380, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, DepotFrameRateTest, ::testing::Values(30, 60, 144));

// A save with something wrong in it, laid over the first-run values, and the counts the depot
// should still arrive at.
struct DamagedCase {
    const char* name;
    std::vector<std::pair<std::string, int>> ints;
    std::vector<std::pair<std::string, std::string>> strings;
    int filled;          // cells filled
    int inTrain;         // of them standing in ready slots
    int locked;          // cells locked
    const char* logged;  // a part of the warning
};

class DepotDamagedSaveTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DepotDamagedSaveTest, ShowsWhatItSafelyCanAndLogsTheRest) {
    const DamagedCase& c = GetParam();
    DepotRig rig([&](SettingsStore& s) {
        for (auto& [k, v] : c.ints) s.setInt(k, v);
        for (auto& [k, v] : c.strings) s.setString(k, v);
    });
    int filled = 0, inTrain = 0, locked = 0;
    for (int i = 0; i < 15; ++i) {
        filled += rig.cell(i).acCell();
        inTrain += rig.cell(i).cellNotUse;
        locked += rig.cell(i).lockCell;
        // Whatever the save said, every filled copy names a model in a colour.
        if (rig.cell(i).acCell()) {
            EXPECT_TRUE(findIdColor(rig.cell(i).ID())) << rig.cell(i).ID();
        }
    }
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(inTrain, c.inTrain);
    EXPECT_EQ(locked, c.locked);
    EXPECT_TRUE(loggedPart(rig, c.logged)) << c.logged;
    rig.step(30);
    rig.leave();  // saving or not, nothing breaks
    rig.seconds(1.2);
    EXPECT_EQ(rig.engine.scene().name(), "Menu");
}

// The first-run save gives one Bluebell, two Coaches and six open cells. In the first row 1
// Bluebell, 4 Workhorses and 9 Coaches compete for those six: the locomotives take five, one Coach
// fits, and so two slots are filled. A negative count gives no copies, leaving the Bluebell alone.
// A cell number of 99 opens all 15, while -3 leaves six open and locks nine.
INSTANTIATE_TEST_SUITE_P(
    Saves, DepotDamagedSaveTest,
    ::testing::Values(
        DamagedCase{"MoreOwnedThanCells", {{"WF0", 9}, {"LF1O", 4}}, {}, 6, 2, 9, "do not fit"},
        DamagedCase{"NegativeCount", {{"WF0", -4}}, {}, 1, 1, 9, "is out of range"},
        DamagedCase{"UnknownSlot", {}, {{"Wagon_1", "ZZ9Q"}}, 3, 2, 9, "ZZ9Q"},
        DamagedCase{"TooManyCells", {{"NumberCells", 99}}, {}, 3, 3, 0, "NumberCells"},
        DamagedCase{"TooFewCells", {{"NumberCells", -3}}, {}, 3, 3, 9, "NumberCells"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(DepotTest, EveryOwnedModelGivesACopyThatCanRunInTheTrain) {
    DepotRig rig([](SettingsStore& s) {
        // One copy of each model in the catalogue, with all the cells open. The last check fails
        // if the catalogue outgrows the 15 cells, as some owned model would then have no place.
        for (const ModelEntry& m : catalogueModels()) s.setInt(m.productId, 1);
        s.setInt("NumberCells", 15);
    });
    int filled = 0;
    for (int i = 0; i < 15; ++i) {
        if (!rig.cell(i).acCell()) continue;
        ++filled;
        auto found = findIdColor(rig.cell(i).ID());
        ASSERT_TRUE(found) << rig.cell(i).ID();
        EXPECT_EQ(found->model->name, rig.cell(i).object().name);
    }
    EXPECT_EQ(filled, int(catalogueModels().size()));
}

TEST(DepotTest, HalfwayBetweenTwoSnapPointsTheGridSettlesOnTheUpperOne) {
    DepotRig rig([](SettingsStore& s) { s.setInt("NumberCells", 15); });
    auto& content = *rig.content().getComponent<RectTransform>();
    // The stops are 0 and 380 with 190 halfway: 190 itself goes to 0 and 190.5 to 380. Positions
    // outside the range, -60 and 500, come back to the nearer end.
    struct Row {
        float from, settles;
    } rows[] = {{190, 0}, {190.5f, 380}, {-60, 0}, {500, 380}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.from);
        content.setAnchoredPosition({0, row.from});
        rig.seconds(3);
        EXPECT_NEAR(content.anchoredPosition().y, row.settles, 0.01f);
    }
}

TEST(DepotTest, TapsWhileLeavingSelectNothing) {
    DepotRig rig;
    rig.leave();
    // The depot is still the current scene here, as the change to the menu takes longer than the
    // two frames of leave().
    rig.tapOn(rig.cell(1).object());
    EXPECT_FALSE(rig.cell(1).moveCellinMid);
    EXPECT_FALSE(ControllerAllCellsCreateTrain::aciveCell);
}

TEST(DepotTest, TheBackButtonShowsItsLabelWhileThePointerIsOnIt) {
    DepotRig rig;
    Object& back = *rig.engine.scene().findAny("Button Back");
    Object& arrow = *back.findChild("Icon");
    Object& label = *back.findChild("Text");
    Vec2 on = *rig.engine.tapPoint(back);
    Vec2 off = *rig.engine.tapPoint(rig.cell(4).object());
    // The press lands on an empty cell, so the button is entered by a pointer already held down
    // and is not the object that was pressed.
    rig.pointer(PointerEvent::Kind::Press, off);
    rig.pointer(PointerEvent::Kind::Move, on);
    EXPECT_TRUE(label.activeSelf());
    EXPECT_FALSE(arrow.activeSelf());
    rig.pointer(PointerEvent::Kind::Move, off);
    EXPECT_FALSE(label.activeSelf());
    EXPECT_TRUE(arrow.activeSelf());
    rig.pointer(PointerEvent::Kind::Release, off);
    EXPECT_EQ(rig.engine.scene().name(), "Create Train");
}

}  // namespace
}  // namespace rs
