// Saving the composed train on leaving the depot.
#include "depot/controller_save_create_train.h"

#include "depot/cell_ready_train.h"
#include "depot/controller_cell_create_train.h"
#include "platform/engine.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {
const char* const kSlotKeys[3] = {"Locomotive", "Wagon_1", "Wagon_2"};
}

bool ControllerSaveCreateTrain::complete() const {
    if (CellReadyTrainsScripts.size() < 3) return false;
    for (const Ref<CellReadyTrain>& slot : CellReadyTrainsScripts)
        if (!slot || !slot->cellInSlot()) return false;
    return true;
}

void ControllerSaveCreateTrain::CheckSave() {
    Save = complete();
}

void ControllerSaveCreateTrain::SaveTrain() {
    // Judged now, not from the last frame's look: a cell may have left a slot since.
    Save = complete();
    if (!Save) {
        // The previous train stays in force; the player is told that this one was not kept.
        engine().log().warning("Train not saved: a ready slot is empty");
        ErrorsAllScene* errors = engine().scene().findComponent<ErrorsAllScene>();
        CellReadyTrain* first =
            CellReadyTrainsScripts.empty() ? nullptr : CellReadyTrainsScripts[0].get();
        Vec3 at = first ? interfacePosition(first->object()) : Vec3{};
        if (errors) errors->ShowErrorText(at, "TRAIN NOT SAVED: FILL ALL 3 PLACES");
        return;
    }
    SettingsStore& store = engine().store();
    StoreAction save(store);  // the three places are one train
    for (std::size_t i = 0; i < 3; ++i)
        store.setString(kSlotKeys[i], CellReadyTrainsScripts[i]->cellInSlot()->ID());
    store.setString("SaveLocomotive", "Save");
    engine().log().info("Save");
}

void ControllerSaveCreateTrain::fields(FieldVisitor& v) {
    v.field("CellReadyTrainsScripts", CellReadyTrainsScripts);
    v.field("Save", Save);
}

}  // namespace rs
