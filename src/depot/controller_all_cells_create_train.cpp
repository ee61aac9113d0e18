// Filling the depot from the owned counts, placing the saved train and locking the far cells.
#include "depot/controller_all_cells_create_train.h"

#include <algorithm>

#include "core/player_state.h"
#include "depot/cell_ready_train.h"
#include "depot/controller_cell_create_train.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

// Builds the depot in awake: the saved slot names are read, the owned counts become filled cells,
// each of which may claim a saved slot at once, and the remaining cells get their empty or locked
// look. Later the ready slots report their occupants through useCell, which drops them from the
// unused list and sends the other cells to close the gap. The selection flag is static, shared by
// all instances, so awake clears it.
bool ControllerAllCellsCreateTrain::aciveCell = false;

namespace {

// The store keeps between 6 and 15 usable cells.
constexpr int kFewestCells = 6, kMostCells = 15;
// An owned count above this could not fit any depot.
constexpr int kMostCopies = kMostCells;

const char* const kSlotKeys[3] = {"Locomotive", "Wagon_1", "Wagon_2"};
const char* const kSlotTaken[3] = {"Ячейка 1 занята", "Ячейка 2 занята", "Ячейка 3 занята"};

}  // namespace

char ControllerAllCellsCreateTrain::colorLetter(Cell::AllColors color) {
    switch (color) {
        case Cell::AllColors::Red:
            return 'R';
        case Cell::AllColors::Blue:
            return 'B';
        case Cell::AllColors::Green:
            return 'G';
        case Cell::AllColors::Orange:
            return 'O';
        case Cell::AllColors::Gray:
            return 'G';
        case Cell::AllColors::Yellow:
            return 'Y';
    }
    return 'R';
}

int ControllerAllCellsCreateTrain::readNumberCells() {
    return readStoredInt(engine().store(), keys::kNumberCells, kFewestCells, kMostCells,
                         engine().log());
}

void ControllerAllCellsCreateTrain::awake() {
    aciveCell = false;
    SettingsStore& store = engine().store();
    // Must precede fill, which compares every copy with these names.
    for (int i = 0; i < 3; ++i) savedSlots_[i] = store.getString(kSlotKeys[i]);
    // Three empty entries from the start, since useCell turns away any slot number beyond the
    // list's size.
    cellsUseCreateTrain.assign(3, Ref<Object>());
    int numberCells = readNumberCells();
    // A depot of fewer cells than the save allows shows what it has.
    int usable = std::min(numberCells, static_cast<int>(cellScript.size()));
    fill(usable);
    // fill has left `numI` at the first cell without a copy: with 4 copies and 6 usable cells, the
    // default background starts at index 4.
    for (std::size_t i = static_cast<std::size_t>(numI); i < cellScript.size(); ++i)
        if (ControllerCellCreateTrain* cell = cellScript[i].get())
            cell->setBackgroundCellSprite(Default);
    posAllCells.clear();
    // Index i stands for a place, not a fixed cell: checkPosAllCells gives place i to whichever
    // cell is then i-th in the unused list.
    for (std::size_t i = 0; i < cellsNoUseCreateTrain.size() && i < cellScript.size(); ++i) {
        auto* rect =
            cellScript[i] ? cellScript[i]->object().getComponent<RectTransform>() : nullptr;
        Vec2 at = rect ? rect->localPosition() : Vec2{};
        posAllCells.push_back({at.x, at.y, 0});
    }
    engine().log().info(std::to_string(numberCells));
    for (std::size_t i = static_cast<std::size_t>(usable); i < cellScript.size(); ++i) {
        ControllerCellCreateTrain* cell = cellScript[i].get();
        if (!cell) continue;
        cell->lockCell = true;
        cell->setIconLWSprite(LockSprite);
        cell->SoundInput = SoundLock;
    }
    // fill has set cell1 to cell3 for the slots it could serve, so a name still unclaimed here
    // found no copy, for instance because that copy was left out for lack of room.
    for (int i = 0; i < 3; ++i)
        if (!savedSlots_[i].empty() && !(i == 0 ? cell1 : i == 1 ? cell2 : cell3))
            engine().log().warning("The saved train's " + std::string(kSlotKeys[i]) + " \"" +
                                   savedSlots_[i] + "\" names no copy in the depot");
}

// Every owned copy becomes a filled cell, locomotives first, copies of one entry side by side,
// as far as the usable cells go; what does not fit is logged and left out.
void ControllerAllCellsCreateTrain::fill(int usable) {
    numI = 0;
    int leftOut = 0;
    for (const std::vector<Cell>* entries : {&IDLocomotives, &IDWagons}) {
        for (const Cell& entry : *entries) {
            int n = engine().store().getInt(entry.Id);
            if (n < 0 || n > kMostCopies)
                engine().log().warning("Owned count \"" + entry.Id + "\" = " + std::to_string(n) +
                                       " is out of range");
            // A stored -3 counts as 0 and a stored 40 as 15, which also bounds the loop below.
            n = std::clamp(n, 0, kMostCopies);
            for (int k = 0; k < n; ++k) {
                // The loop runs on past the last usable cell to count what is left out: 8 copies
                // and 6 cells give 2.
                if (numI >= usable) {
                    ++leftOut;
                    continue;
                }
                if (ControllerCellCreateTrain* cell =
                        cellScript[static_cast<std::size_t>(numI)].get())
                    ChangingValues(*cell, entry);
                ++numI;
            }
        }
    }
    if (leftOut > 0)
        engine().log().warning(std::to_string(leftOut) +
                               " owned copies do not fit the depot's usable cells");
}

void ControllerAllCellsCreateTrain::ChangingValues(ControllerCellCreateTrain& cell,
                                                   const Cell& LW) {
    cell.SoundInput = SoundInput;
    cell.SoundReturn = SoundReturn;
    cell.object().name = LW.Name;
    cell.CellLW = LW;
    cell.LW = LW.locomotiveWagon;
    cell.CP = LW.CP;
    cell.ability = LW.ability;
    cell.colors = LW.colors;
    cell.allColors = LW.ButtonsColors;
    cell.setBackgroundCellSprite(LW.BackGroundSprite);
    cell.setIconLWSprite(LW.IconWL);
    // Every copy carries an identifier with colour, so it names a model in the train: a coloured
    // entry whose key carries no colour of its own starts in its first colour.
    bool coloured = !LW.allID.empty();
    bool keyIsColour = std::find(LW.allID.begin(), LW.allID.end(), LW.Id) != LW.allID.end();
    // An Id "A" with colours "A1" and "A2" starts as "A1"; an Id "A2" stays "A2".
    cell.setID(coloured && !keyIsColour ? LW.allID.front() : LW.Id);
    cell.setAbilityDescription(LW.AbilityDescription);
    cell.setAcCell(true);
    // Comes after setID, because a match with a saved colour replaces the identifier set above.
    placeSaved(cell, LW);
}

// The `taken` flags let equal names share out: with "WF0" saved in both wagon slots, the first
// copy takes slot 1 and the second slot 2.
void ControllerAllCellsCreateTrain::placeSaved(ControllerCellCreateTrain& cell, const Cell& LW) {
    bool* taken[3] = {&cell1, &cell2, &cell3};
    if (LW.allID.empty()) {
        for (int slot = 0; slot < 3; ++slot)
            if (savedSlots_[slot] == LW.Id && !*taken[slot]) return placeInto(cell, slot);
        return;
    }
    // Keeps one copy from being placed twice when its colours match two saved slots. Colours are
    // tried in list order, so an earlier colour wins over an earlier slot.
    bool placed = false;
    for (const std::string& id : LW.allID)
        for (int slot = 0; slot < 3 && !placed; ++slot)
            if (savedSlots_[slot] == id && !*taken[slot]) {
                placeInto(cell, slot);
                cell.setID(id);
                placed = true;
            }
}

void ControllerAllCellsCreateTrain::placeInto(ControllerCellCreateTrain& cell, int slot) {
    bool* taken[3] = {&cell1, &cell2, &cell3};
    // Set ahead of the list entry, which the ready slot's update adds when it finds the cell.
    cell.cellNotUse = true;
    if (static_cast<std::size_t>(slot) < CellReadyTrainsScripts.size())
        if (CellReadyTrain* ready = CellReadyTrainsScripts[static_cast<std::size_t>(slot)].get())
            ready->MoveCell(cell);
    *taken[slot] = true;
    engine().log().info(kSlotTaken[slot]);
}

void ControllerAllCellsCreateTrain::useCell(Object& cell, int num) {
    if (num < 0 || num >= static_cast<int>(cellsUseCreateTrain.size())) return;
    Ref<Object>& position = cellsUseCreateTrain[static_cast<std::size_t>(num)];
    if (position) {
        engine().log().warning("Ошибка, все занято");
        return;
    }
    position = &cell;
    // Erasing moves the later cells one index forward, so it must come before checkPosAllCells:
    // the cell from index 3 is then sent to place 2.
    std::erase_if(cellsNoUseCreateTrain, [&](const Ref<Object>& c) { return c.get() == &cell; });
    checkPosAllCells();
}

void ControllerAllCellsCreateTrain::checkPosAllCells() {
    for (std::size_t i = 0; i < cellsNoUseCreateTrain.size() && i < posAllCells.size(); ++i) {
        Object* o = cellsNoUseCreateTrain[i].get();
        auto* cell = o ? o->getComponent<ControllerCellCreateTrain>() : nullptr;
        auto* rect = o ? o->getComponent<RectTransform>() : nullptr;
        // A cell placed from the save can still be in this list until its slot reports it; without
        // the flag test it would be called back out of the slot.
        if (!cell || !rect || cell->cellNotUse) continue;
        Vec2 now = rect->localPosition();
        if (now.x != posAllCells[i].x || now.y != posAllCells[i].y)
            cell->setReturnPoint(posAllCells[i]);
    }
}

void ControllerAllCellsCreateTrain::fields(FieldVisitor& v) {
    v.field("cellScript", cellScript);
    v.field("cellsUseCreateTrain", cellsUseCreateTrain);
    v.field("cellsNoUseCreateTrain", cellsNoUseCreateTrain);
    v.field("CellReadyTrainsScripts", CellReadyTrainsScripts);
    v.field("SoundInput", SoundInput);
    v.field("SoundLock", SoundLock);
    v.field("SoundReturn", SoundReturn);
    v.field("numI", numI);
}

}  // namespace rs
