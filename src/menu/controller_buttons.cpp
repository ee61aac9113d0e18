// The shared button feedback and the single-purpose buttons.
#include "menu/controller_buttons.h"

#include "menu/sound_button.h"
#include "menu/transition_between_scenes.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rs {

// Holds the press feedback that several menu buttons share, and the small button classes built on
// it. ControllerButtons::start caches the image and the direct children's rectangles, and press
// and release then change both through that cache. Each subclass adds only its click: a delayed
// scene change, the leaderboards, or a panel switched through CheckActivePanels.
std::vector<Ref<RectTransform>> directChildRects(const Object& object) {
    std::vector<Ref<RectTransform>> rects;
    for (Object* child : object.children())
        if (auto* rect = child->getComponent<RectTransform>()) rects.emplace_back(rect);
    return rects;
}

// The shift is absolute, not added to the current position: -9 followed by 0 brings a child back
// to rest, and repeated presses do not pile up. Any other offsets a child had are overwritten.
void shiftChildRects(const std::vector<Ref<RectTransform>>& rects, int shift) {
    const Vec2 offset{0, static_cast<float>(shift)};
    for (const Ref<RectTransform>& rect : rects) {
        if (!rect) continue;
        rect->offsetMin = offset;
        rect->offsetMax = offset;
    }
}

void showLeaderboards(Engine& engine) {
    // The callback keeps a copy of this pointer, so it does not depend on this function's locals
    // when the answer arrives later.
    Log* log = &engine.log();
    // The screen closes itself when the player is done; nothing follows it.
    engine.games().showAllLeaderboards(
        [log](bool success, const std::string& error) {
            if (!success) log->info("Failed to Get leaderboards Intent " + error);
        },
        [] {});
}

void ControllerButtons::start() {
    image = object().getComponent<Image>();
    if (image) image->sprite = DefaultSprite;
    // Children added after this point are not in the list and will not move with a press.
    ChildrenButton = directChildRects(object());
}

void ControllerButtons::press() {
    playOneShot(engine(), SoundObj);
    if (image) image->sprite = InputSprite;
    Animation(kPressedShift);
}

void ControllerButtons::release() {
    if (image) image->sprite = DefaultSprite;
    Animation(0);
}

void ControllerButtons::Animation(int num) {
    shiftChildRects(ChildrenButton, num);
}

// This only builds the sequence; nothing happens until the caller hands it to startSequence. The
// name is passed on by value, so it stays valid throughout the wait.
Sequence ControllerButtons::LoadScene(std::string scene) {
    return delayedSceneChange(*this, std::move(scene));
}

void ControllerButtons::LeaderboardShow() {
    showLeaderboards(engine());
}

// The other panels are hidden after panel1 is set, so panel1 must not also be in otherpanels or it
// would end up hidden.
void ControllerButtons::CheckActivePanels(const Ref<Object>& panel1,
                                          const std::vector<Ref<Object>>& otherpanels,
                                          const Ref<Object>& buttonplay, bool conditionpanel1) {
    if (panel1) panel1->setActive(conditionpanel1);
    CheckActivePanels(otherpanels, buttonplay, conditionpanel1);
}

void ControllerButtons::CheckActivePanels(const std::vector<Ref<Object>>& otherpanels,
                                          const Ref<Object>& buttonplay, bool conditionpanel1) {
    for (const Ref<Object>& panel : otherpanels)
        if (panel) panel->setActive(false);
    // A closing click passes false, which brings Play back even though every other panel has just
    // been hidden as well.
    if (buttonplay) buttonplay->setActive(!conditionpanel1);
}

void ControllerButtons::fields(FieldVisitor& v) {
    v.field("DefaultSprite", DefaultSprite);
    v.field("InputSprite", InputSprite);
    v.field("SoundObj", SoundObj);
    v.field("image", image);
    v.field("ChildrenButton", ChildrenButton);
}

void ButtonCreateTrain::click() {
    startSequence(LoadScene("Create Train"));
}

void ButtonShop::click() {
    startSequence(LoadScene("Shop"));
}

void ButtonLeaderboard::click() {
    LeaderboardShow();
}

void ButtonSettings::click() {
    if (!SettingsPanel) return;
    // The state is read before anything changes: a hidden panel gives true, so it opens and Play
    // hides; the next click gives false and reverses both.
    CheckActivePanels(SettingsPanel, OtherPanels, ButtonPlay, !SettingsPanel->activeSelf());
}

void ButtonSettings::fields(FieldVisitor& v) {
    // The base fields are visited first; without this call the sprites, sound and children would
    // be left out.
    ControllerButtons::fields(v);
    v.field("SettingsPanel", SettingsPanel);
    v.field("ButtonPlay", ButtonPlay);
    v.field("OtherPanels", OtherPanels);
}

void ButtonUpgrade::click() {
    if (!UpdatesPanel) return;
    CheckActivePanels(UpdatesPanel, OtherPanels, ButtonPlay, !UpdatesPanel->activeSelf());
}

void ButtonUpgrade::fields(FieldVisitor& v) {
    ControllerButtons::fields(v);
    v.field("UpdatesPanel", UpdatesPanel);
    v.field("ButtonPlay", ButtonPlay);
    v.field("OtherPanels", OtherPanels);
}

}  // namespace rs
