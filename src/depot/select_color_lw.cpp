// A colour button: shows whether its colour is the cell's, and recolours the cell when tapped.
#include "depot/select_color_lw.h"

#include "depot/controller_cell_create_train.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace rs {

// Ties one colour button to the last character of its cell's ID. readCell() splits the ID, the
// sprite shows whether that character equals letter(), and a tap on a different colour writes a
// new ID and repaints the cell.
char SelectColorLW::letter() const {
    return ControllerAllCellsCreateTrain::colorLetter(colorButton.allColors);
}

// An ID of "AB1R" gives Id "AB1" and word "R"; a missing cell or an empty ID leaves both empty,
// which the size checks on word rely on.
void SelectColorLW::readCell() {
    ControllerCellCreateTrain* cell = ControllerCellCreateTrainScript.get();
    const std::string& id = cell ? cell->ID() : std::string();
    Id = id.empty() ? std::string() : id.substr(0, id.size() - 1);
    word = id.empty() ? std::string() : id.substr(id.size() - 1);
}

void SelectColorLW::awake() {
    image = object().getComponent<Image>();
    if (Image* own = image.get()) showSprite(*own, spriteDefault);
    ControllerCellCreateTrainScript = object().getComponentInParent<ControllerCellCreateTrain>();
    readCell();
    if (word.size() == 1 && word[0] == letter())
        if (ControllerCellCreateTrain* cell = ControllerCellCreateTrainScript.get())
            cell->CheckColor(colorButton);
}

void SelectColorLW::update() {
    // Read again each frame, because a tap on another button changes the same cell's ID.
    readCell();
    if (Image* own = image.get())
        showSprite(*own, word.size() == 1 && word[0] == letter() ? spriteInput : spriteDefault);
}

void SelectColorLW::press() {
    playOneShot(engine(), Sound);
}

void SelectColorLW::click() {
    ControllerCellCreateTrain* cell = ControllerCellCreateTrainScript.get();
    if (!cell) return;
    engine().log().info(cell->ID());
    readCell();
    if (word.size() == 1 && word[0] == letter()) return;
    engine().log().info("Change ID and color");
    // Id was refreshed just above, so only the last character changes: "AB1R" tapped on blue
    // becomes "AB1B".
    cell->setID(Id + letter());
    cell->setBackgroundCellSprite(colorButton.BackgroundCell);
    cell->setIconLWSprite(colorButton.ColorSpriteLW);
    cell->ChangeSprites();
}

void SelectColorLW::fields(FieldVisitor& v) {
    char l = letter();
    std::string shown(1, l);
    v.field("letter", shown);
    v.field("Sound", Sound);
    v.field("word", word);
    v.field("Id", Id);
}

}  // namespace rs
