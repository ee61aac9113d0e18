// The exit zone.
#include "depot/check_input_exit.h"

#include "depot/controller_all_cells_create_train.h"
#include "depot/controller_cell_create_train.h"
#include "menu/sound_button.h"
#include "platform/engine.h"

namespace rs {

// Ends a selection by clearing the cell's flag and the depot-wide one, hiding the zone and
// forgetting the cell; without a cell from CellInfo it only logs an error.
void CheckInputExit::exitZone() {
    ControllerCellCreateTrain* cell = controllerCellCreate.get();
    if (!cell) {
        engine().log().error("Ошибка при выходе из ячейки");
        return;
    }
    cell->moveCellinMid = false;
    ControllerAllCellsCreateTrain::aciveCell = false;
    object().setActive(false);
    controllerCellCreate.reset();
}

void CheckInputExit::click() {
    // Played here because a ready slot calls exitZone after its own sound.
    playOneShot(engine(), SoundReturn);
    exitZone();
}

void CheckInputExit::fields(FieldVisitor& v) {
    v.field("SoundReturn", SoundReturn);
    v.field("controllerCellCreate", controllerCellCreate);
}

}  // namespace rs
