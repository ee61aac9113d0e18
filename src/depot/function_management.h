// The pickers under a selected cell: its colour buttons, and its ability once it is unlocked.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

class ControllerCellCreateTrain;
class Text;

class FunctionManagement : public ComponentOf<FunctionManagement> {
public:
    static constexpr std::string_view kTypeName = "FunctionManagement";

    std::vector<Ref<Object>> colorsObjs;  // the colour buttons, hidden until used
    std::vector<Ref<Object>> abilities;   // what presents the ability
    Ref<Object> Sound;
    Ref<Text> AbilityText;

    void start() override;
    void update() override;
    void fields(FieldVisitor& v) override;

private:
    Ref<ControllerCellCreateTrain> ControllerCellCreateTrainScript;
};

}  // namespace rs
