// The three ready slots of the train being composed, in train order.
#pragma once

#include <vector>

#include "depot/controller_all_cells_create_train.h"
#include "platform/component.h"

namespace rs {

class CheckInputExit;
class ControllerCellCreateTrain;
class ControllerSaveCreateTrain;

class CellReadyTrain : public ComponentOf<CellReadyTrain> {
public:
    static constexpr std::string_view kTypeName = "CellReadyTrain";
    using Kind = ControllerAllCellsCreateTrain::Cell::LocomotiveWagon;

    std::vector<Kind> LocomotiveWagon{Kind::Locomotive, Kind::Locomotive};  // entries 0 and 1
    Ref<Object> TextAccessibility;  // the hint shown while the slot is empty
    Ref<Object> Parent;             // the middle zone
    Ref<ControllerAllCellsCreateTrain> ControllerAllCellsCreateTrainScript;
    int num = 0;
    Ref<CheckInputExit> CheckInputExitScript;
    Ref<Object> Sound;

    // Makes this slot the cell's home.
    void MoveCell(ControllerCellCreateTrain& cell);
    Vec3 StartPos() const { return startPos; }
    bool accepts(Kind kind) const;
    // The depot cell standing in the slot, if any.
    ControllerCellCreateTrain* cellInSlot() const;

    void start() override;
    void update() override;
    void click() override;
    void fields(FieldVisitor& v) override;

private:
    Vec3 startPos;
    Ref<ControllerSaveCreateTrain> ControllerSaveCreateTrainScript;
};

}  // namespace rs
