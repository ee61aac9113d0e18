// The exit zone: shown while a cell is selected; a tap on it sends the cell back to its home.
#pragma once

#include "platform/component.h"

namespace rs {

class ControllerCellCreateTrain;

class CheckInputExit : public ComponentOf<CheckInputExit> {
public:
    static constexpr std::string_view kTypeName = "CheckInputExit";

    Ref<Object> SoundReturn;

    void CellInfo(ControllerCellCreateTrain& cell) { controllerCellCreate = &cell; }
    // Ends the selection: the cell goes back to its home on its next frame.
    void exitZone();

    void click() override;
    void fields(FieldVisitor& v) override;

private:
    Ref<ControllerCellCreateTrain> controllerCellCreate;
};

}  // namespace rs
