// Level-up rewards and the new-level panel.
#include "core/manage_player_levels.h"

#include "core/activation_panels.h"
#include "core/player_state.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "run/controller_money.h"
#include "ui/panel_pop_in.h"

namespace rs {

namespace {
constexpr std::string_view kOpen = "Open";
}

void ManagePlayerLevels::awake() {
    if (panelNewLevel) panelNewLevel->setActive(false);
    CheckLevel();
}

void ManagePlayerLevels::CheckLevel() {
    SettingsStore& store = engine().store();
    int level = store.getInt(keys::kLevelPlayer);
    if (level >= MaxLevel) return;
    const std::string key = std::to_string(level);
    // Read once: every entry of the level is granted in the same check.
    if (store.getString(key) == kOpen) return;
    StoreAction reward(store);  // paid and marked granted together
    for (const Cells& cell : cells) {
        if (cell.level != level) continue;
        bool queued = panelNewLevel && ActivationPanelsScript &&
                      ActivationPanelsScript->AddPanel(*panelNewLevel);
        if (buttonPlay) buttonPlay->setActive(false);
        playOneShot(engine(), SoundNewLevel);
        engine().log().info(store.getString(key));
        if (queued) {
            waiting_.push_back(cell);
            if (waiting_.size() == 1) show(cell);
        }
        if (cell.cell_Distribution == cell_distribution::coins && cell.plusCoins != 0 &&
            ControllerMoneyScript)
            ControllerMoneyScript->PlusCoins(cell.plusCoins);
        store.setString(key, kOpen);
    }
}

void ManagePlayerLevels::show(const Cells& cell) {
    if (GIFTImage) {
        GIFTImage->sprite = cell.Icon;
        GIFTImage->color = cell.IconColor;
    }
    if (DescriptionText) DescriptionText->text = cell.Description;
}

void ManagePlayerLevels::ShowNextReward() {
    if (!waiting_.empty()) waiting_.pop_front();
    if (!waiting_.empty()) show(waiting_.front());
}

bool ManagePlayerLevels::holdsPlay() const {
    return On_Off || rewardPanelShowing();
}

bool ManagePlayerLevels::rewardPanelShowing() const {
    return ActivationPanelsScript && !ActivationPanelsScript->CheckArray();
}

void ManagePlayerLevels::fields(FieldVisitor& v) {
    v.field("cells", cells);
    v.field("panelNewLevel", panelNewLevel);
    v.field("buttonPlay", buttonPlay);
    v.field("GIFTImage", GIFTImage);
    v.field("DescriptionText", DescriptionText);
    v.field("SoundNewLevel", SoundNewLevel);
    v.field("ControllerMoneyScript", ControllerMoneyScript);
    v.field("ActivationPanelsScript", ActivationPanelsScript);
    v.field("MaxLevel", MaxLevel);
    v.field("On_Off", On_Off);
    int waiting = static_cast<int>(waiting_.size());
    v.field("waiting", waiting);
}

void RewardPanelOk::click() {
    // A panel still popping in, shrinking away or already closed by another tap takes nothing.
    if (!settledForTaps(object()) || !ActivationPanelsScript) return;
    Object* panel = object().parent();
    while (panel && panel->name != namePanel) panel = panel->parent();
    // The card the button sits on shrinks away before its panel goes; without one the panel goes
    // at once.
    PanelPopIn* card = object().getComponentInParent<PanelPopIn>();
    if (panel && card && card->enabled())
        card->shrinkAway(*panel);
    else if (panel)
        panel->setActive(false);
    // Queued again right behind itself (two rewards at once), it pops in anew with the next one.
    ActivationPanelsScript->OffPanel(namePanel);
    closed();
    CheckActivePanels(OtherPanels, ButtonPlay, !ActivationPanelsScript->CheckArray());
}

void RewardPanelOk::fields(FieldVisitor& v) {
    ControllerButtons::fields(v);
    v.field("namePanel", namePanel);
    v.field("ButtonPlay", ButtonPlay);
    v.field("ActivationPanelsScript", ActivationPanelsScript);
    v.field("OtherPanels", OtherPanels);
}

void ButtonOkNewLevel::closed() {
    if (ManagePlayerLevelsScript) ManagePlayerLevelsScript->ShowNextReward();
}

void ButtonOkNewLevel::fields(FieldVisitor& v) {
    RewardPanelOk::fields(v);
    v.field("ManagePlayerLevelsScript", ManagePlayerLevelsScript);
}

}  // namespace rs
