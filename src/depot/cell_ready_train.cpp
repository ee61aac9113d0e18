// A ready slot: keeps the train list in step with the cell standing in it, takes a selected cell.
#include "depot/cell_ready_train.h"

#include <algorithm>

#include "depot/check_input_exit.h"
#include "depot/controller_cell_create_train.h"
#include "depot/controller_save_create_train.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {

// Each frame a slot looks among its own children for a cell and brings the shared list of used
// cells, the cell's flags and the hint into line with what it finds. A tap works the other way: it
// takes the selected cell from the middle zone, ends the selection and makes this slot the cell's
// home. The click does not touch the list; update fills the entry once the cell stands in the
// slot.
ControllerCellCreateTrain* cellAmong(const Object& parent, bool activeOnly) {
    for (Object* child : parent.children()) {
        if (child->pendingRemoval() || (activeOnly && !child->activeSelf())) continue;
        if (auto* cell = child->getComponent<ControllerCellCreateTrain>()) return cell;
    }
    return nullptr;
}

}  // namespace

bool CellReadyTrain::accepts(Kind kind) const {
    // Only the first two entries count; an empty list accepts nothing.
    for (std::size_t i = 0; i < 2 && i < LocomotiveWagon.size(); ++i)
        if (LocomotiveWagon[i] == kind) return true;
    return false;
}

ControllerCellCreateTrain* CellReadyTrain::cellInSlot() const {
    return cellAmong(object(), false);
}

// The home in a slot is the slot's own middle, wherever the slot stands: the cell is centred
// on it. (The catalogue places the saved train before the slots have started.)
void CellReadyTrain::MoveCell(ControllerCellCreateTrain& cell) {
    cell.ChangePosA({0, 0}, &object(), this);
}

void CellReadyTrain::start() {
    ControllerSaveCreateTrainScript = engine().scene().findComponent<ControllerSaveCreateTrain>();
    startPos = interfacePosition(object());
}

void CellReadyTrain::update() {
    ControllerAllCellsCreateTrain* all = ControllerAllCellsCreateTrainScript.get();
    auto* image = object().getComponent<Image>();
    Object* hint = TextAccessibility.get();
    // Clamped before it serves as an index: a `num` of -1 cast directly would become a huge one.
    std::size_t at = static_cast<std::size_t>(std::clamp(num, 0, 2));
    ControllerCellCreateTrain* cell = cellInSlot();
    if (!cell) {
        if (image) image->raycastTarget = true;
        // Runs once per departure: after the reset the entry is empty, so later frames leave the
        // hint alone.
        if (all && at < all->cellsUseCreateTrain.size() && all->cellsUseCreateTrain[at]) {
            all->cellsUseCreateTrain[at].reset();
            if (hint) hint->setActive(true);
        }
        return;
    }
    if (ControllerSaveCreateTrain* saver = ControllerSaveCreateTrainScript.get())
        saver->CheckSave();
    if (image) image->raycastTarget = false;
    cell->CellReady = this;
    bool listed = all && at < all->cellsUseCreateTrain.size() && all->cellsUseCreateTrain[at];
    // Both conditions are needed. A saved train's cell gets `cellNotUse` from placeInto before the
    // list knows of it, so the flag alone would leave its entry empty for good.
    if (cell->cellNotUse && listed) return;
    if (all) all->useCell(cell->object(), num);
    cell->cellNotUse = true;
    if (hint) hint->setActive(false);
}

void CellReadyTrain::click() {
    playOneShot(engine(), Sound);
    Object* zone = Parent.get();
    ControllerCellCreateTrain* selected = zone ? cellAmong(*zone, true) : nullptr;
    // Checked before the selection ends, so a cell of the wrong kind stays selected.
    if (!selected || !accepts(selected->LW)) return;
    // The cell heads home on its next frame, and by then MoveCell has made this slot that home.
    if (CheckInputExit* exit = CheckInputExitScript.get()) exit->exitZone();
    MoveCell(*selected);
}

void CellReadyTrain::fields(FieldVisitor& v) {
    v.field("LocomotiveWagon", LocomotiveWagon);
    v.field("TextAccessibility", TextAccessibility);
    v.field("Parent", Parent);
    v.field("ControllerAllCellsCreateTrainScript", ControllerAllCellsCreateTrainScript);
    v.field("num", num);
    v.field("CheckInputExitScript", CheckInputExitScript);
    v.field("Sound", Sound);
    v.field("ControllerSaveCreateTrainScript", ControllerSaveCreateTrainScript);
}

}  // namespace rs
