// The hover highlight of a button with a picture and a label.
#include "depot/buttons_create_new_train.h"

#include "platform/object.h"
#include "platform/ui.h"

namespace rs {

// Swaps the button's picture for its label and recolours its own image, with the leave handler
// undoing each step; a part that is not set is skipped.
void ButtonsCreateNewTrain::pointerEnter() {
    if (auto* image = object().getComponent<Image>()) image->color = material_2;
    if (image_icon_train) image_icon_train->setActive(false);
    if (text_train) text_train->setActive(true);
}

// Sets fixed states and toggles nothing, so a repeated call changes nothing more.
void ButtonsCreateNewTrain::pointerLeave() {
    if (auto* image = object().getComponent<Image>()) image->color = material_1;
    if (image_icon_train) image_icon_train->setActive(true);
    if (text_train) text_train->setActive(false);
}

void ButtonsCreateNewTrain::fields(FieldVisitor& v) {
    v.field("image_icon_train", image_icon_train);
    v.field("text_train", text_train);
}

}  // namespace rs
