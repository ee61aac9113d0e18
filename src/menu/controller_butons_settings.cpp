// The settings panel's buttons.
#include "menu/controller_butons_settings.h"

#include "menu/controller_buttons.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rs {

// Gives the settings panel's buttons their press feedback and lets one of them open the policy
// page. start collects the image and child rectangles that press and release then change, and
// click acts only on the object named "Button Policy".
void ControllerButonsSettings::start() {
    image = object().getComponent<Image>();
    if (!DefaultButton.empty() && image) image->sprite = DefaultButton;
    childrenButton = directChildRects(object());
}

void ControllerButonsSettings::press() {
    playOneShot(engine(), Sound);
    if (InputButton.empty()) return;
    if (image) image->sprite = InputButton;
    animationButton(kPressedShift);
}

void ControllerButonsSettings::release() {
    if (DefaultButton.empty()) return;
    if (image) image->sprite = DefaultButton;
    // Released children rest at offset 10, not 0, so a press to 3 moves them 7 units down.
    animationButton(kReleasedShift);
}

void ControllerButonsSettings::click() {
    if (object().name != "Button Policy") return;
    // An empty std::function throws when called, so a button that was never wired logs a warning
    // instead.
    if (openPolicy) {
        openPolicy();
    } else {
        engine().log().warning("Button Policy: no way to open the policy page");
    }
}

void ControllerButonsSettings::animationButton(int num) {
    shiftChildRects(childrenButton, num);
}

void ControllerButonsSettings::fields(FieldVisitor& v) {
    v.field("InputButton", InputButton);
    v.field("DefaultButton", DefaultButton);
    v.field("Sound", Sound);
    v.field("childrenButton", childrenButton);
    v.field("image", image);
}

}  // namespace rs
