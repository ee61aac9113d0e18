// The menu's main buttons.
#include "menu/controller_butons.h"

#include "core/manage_player_levels.h"
#include "core/player_state.h"
#include "menu/controller_buttons.h"
#include "menu/sound_button.h"
#include "menu/transition_between_scenes.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "run/move_train.h"
#include "run/tip_game.h"

namespace rs {

// The order matters: the ManagePlayerLevels lookup has to come before the panel blocks, because
// levelUpShowing() reads it to decide whether Play may show.
void ControllerButons::start() {
    if (object().name == "Button Play" &&
        engine().store().getString(keys::kSaveLocomotive) == "Save") {
        unlockPlayButton();
    }
    ManagePlayerLevelsScript = engine().scene().findComponent<ManagePlayerLevels>();
    Background_transition = engine().scene().findWithTag("Background_transition");
    image = object().getComponent<Image>();
    if (!DefaultButton.empty()) {
        if (image) image->sprite = DefaultButton;
        animationButton(0);
    }
    // Play shows unless a reward panel waits, even in the frame before the first update.
    if (PanelUpgrades && ButtonPlay) {
        PanelUpgrades->setActive(false);
        ButtonPlay->setActive(!levelUpShowing());
    }
    // Handled apart from the upgrades panel, so a button with only one of the two panels set still
    // starts with it closed.
    if (PanelSettings && ButtonPlay) {
        PanelSettings->setActive(false);
        ButtonPlay->setActive(!levelUpShowing());
    }
    childrenButton = directChildRects(object());
}

// Enables only the first text found among the object and its children, then lets the image and the
// collider take taps. A part that is absent is skipped.
void ControllerButons::unlockPlayButton() {
    auto texts = object().getComponentsInChildren<Text>();
    if (!texts.empty()) texts.front()->setEnabled(true);
    if (auto* button = object().getComponent<Image>()) button->raycastTarget = true;
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(true);
}

// With no ManagePlayerLevels in the scene this is false, so nothing but the panels can hide Play.
bool ControllerButons::levelUpShowing() const {
    return ManagePlayerLevelsScript && ManagePlayerLevelsScript->holdsPlay();
}

void ControllerButons::update() {
    // Runs before Play's visibility is worked out, so a panel shut by the back key counts as
    // closed in this same frame.
    closeOwnPanelOnBack();
    if (!PanelSettings || !PanelUpgrades || !ButtonPlay) return;
    // Recomputed every frame from the panels themselves, so whoever opens or closes one need not
    // touch Play. With upgrades open and settings closed, the second term is false and Play hides.
    ButtonPlay->setActive(!PanelSettings->activeSelf() && !PanelUpgrades->activeSelf() &&
                          !levelUpShowing());
}

// The back key shuts the panel this button opened, as a phone's back does. A reward panel stands
// over everything and closes only by its OK, so that no reward is skipped: while one shows, the
// key does nothing.
void ControllerButons::closeOwnPanelOnBack() {
    const std::string& name = object().name;
    // Several buttons can refer to the same panels; matching by name leaves one kind of button
    // answering for each, and the rest get null and return.
    Object* own = name == "Button Upgrade"   ? PanelUpgrades.get()
                  : name == "Button Setting" ? PanelSettings.get()
                                             : nullptr;
    if (!own || !own->activeSelf() || !engine().backKeyDown()) return;
    if (ManagePlayerLevelsScript && ManagePlayerLevelsScript->rewardPanelShowing()) return;
    own->setActive(false);
}

void ControllerButons::press() {
    playOneShot(engine(), Sound);
    // The sound has already played: a button without a pressed sprite is still heard, but neither
    // its look nor its children change.
    if (InputButton.empty()) return;
    if (image) image->sprite = InputButton;
    animationButton(kPressedShift);
}

void ControllerButons::release() {
    if (DefaultButton.empty()) return;
    if (image) image->sprite = DefaultButton;
    animationButton(0);
}

// Dispatches on the object's name, so renaming an object in the scene silently disables its
// button; an unknown name does nothing.
void ControllerButons::click() {
    const std::string& name = object().name;
    if (name == "Button Play") {
        // The train departs only with a change it can ride: never into another scene's fade.
        if (engine().sceneChangeUnderWay()) return;
        MoveTrain::PlayerInputPlay = true;
        startSequence(delayedSceneChange(*this, "Game"));
    } else if (name == "Button Depot") {
        startSequence(delayedSceneChange(*this, "Create Train"));
    } else if (name == "Button Shop") {
        startSequence(delayedSceneChange(*this, "Shop"));
    } else if (name == "Button Setting") {
        // Toggles settings and always closes upgrades: with settings closed the call is (false,
        // true), with settings open (false, false).
        ON_OFF_Panels(false, !(PanelSettings && PanelSettings->activeSelf()));
    } else if (name == "Button Upgrade") {
        ON_OFF_Panels(!(PanelUpgrades && PanelUpgrades->activeSelf()), false);
    } else if (name == "Button Leaderboard") {
        showLeaderboards(engine());
    } else if (name == "Button Ok (Panel Tip)") {
        closeTip();
    }
}

void ControllerButons::closeTip() {
    // The button must sit inside the tip's hierarchy, since the tip is looked up through its
    // parents.
    if (auto* tip = object().getComponentInParent<TipGame>()) {
        tip->OnOffObjects(false);
    } else {
        engine().log().warning("ОШИБКА. НЕТ скрипта TipGame");
    }
}

// The shift is an absolute offset, not a step: repeated presses stay at -9, and 0 restores the
// rest position.
void ControllerButons::animationButton(int num) {
    shiftChildRects(childrenButton, num);
}

void ControllerButons::ON_OFF_Panels(bool upgrades, bool settings) {
    if (PanelUpgrades) PanelUpgrades->setActive(upgrades);
    if (PanelSettings) PanelSettings->setActive(settings);
}

// start() overwrites childrenButton, ManagePlayerLevelsScript, Background_transition and image, so
// values set for them earlier do not outlast it.
void ControllerButons::fields(FieldVisitor& v) {
    v.field("InputButton", InputButton);
    v.field("DefaultButton", DefaultButton);
    v.field("childrenButton", childrenButton);
    v.field("Sound", Sound);
    v.field("PanelUpgrades", PanelUpgrades);
    v.field("PanelSettings", PanelSettings);
    v.field("ButtonPlay", ButtonPlay);
    v.field("ManagePlayerLevelsScript", ManagePlayerLevelsScript);
    v.field("Background_transition", Background_transition);
    v.field("image", image);
}

}  // namespace rs
