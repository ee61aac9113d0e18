// One colour button of a selected cell: recolours that copy.
#pragma once

#include <string>

#include "depot/controller_all_cells_create_train.h"
#include "platform/component.h"

namespace rs {

// A button that recolours its parent cell by replacing the last character of the cell's ID and
// swapping its two sprites.
class ControllerCellCreateTrain;
class Image;

class SelectColorLW : public ComponentOf<SelectColorLW> {
public:
    static constexpr std::string_view kTypeName = "SelectColorLW";
    using ColorButton = ControllerAllCellsCreateTrain::Cell::ColorButton;

    ColorButton colorButton;
    Ref<Object> Sound;
    DepotSprite spriteInput;
    DepotSprite spriteDefault;

    char letter() const;

    void awake() override;
    void update() override;
    void press() override;
    void click() override;
    void fields(FieldVisitor& v) override;

private:
    void readCell();

    Ref<ControllerCellCreateTrain> ControllerCellCreateTrainScript;
    Ref<Image> image;
    // The last character of the cell's ID, or empty without one.
    std::string word;
    // The ID without that character; click() appends letter() to it.
    std::string Id;
};

}  // namespace rs
