// Level-up rewards: the table of what each player level grants, the new-level panel that shows
// it, and the panel's OK button.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "core/reward_records.h"
#include "menu/controller_buttons.h"
#include "platform/component.h"

namespace rs {

class ActivationPanels;
class ControllerMoney;
class Image;
class Text;

class ManagePlayerLevels : public ComponentOf<ManagePlayerLevels> {
public:
    static constexpr std::string_view kTypeName = "ManagePlayerLevels";
    using Cells = LevelRewardCell;

    std::vector<Cells> cells;  // looked up in this order
    Ref<Object> panelNewLevel;
    Ref<Object> buttonPlay;
    Ref<Image> GIFTImage;
    Ref<Text> DescriptionText;
    Ref<Object> SoundNewLevel;
    Ref<ControllerMoney> ControllerMoneyScript;
    Ref<ActivationPanels> ActivationPanelsScript;
    int MaxLevel = 0;
    bool On_Off = false;  // while true the menu keeps its play button hidden

    void awake() override;
    // Grants every entry of the current level that has not been granted yet.
    void CheckLevel();
    // The panel's OK has been pressed: the next granted reward waiting for the panel, if any, is
    // shown on it.
    void ShowNextReward();
    // A reward panel waits in the queue (or the scene says to keep Play hidden).
    bool holdsPlay() const;
    // A reward panel is shown, or waits for its turn.
    bool rewardPanelShowing() const;

    void fields(FieldVisitor& v) override;

private:
    void show(const Cells& cell);
    // Granted rewards whose panel has not been closed yet, oldest first: each queued panel
    // shows its own reward, even when one check or one run grants several.
    std::deque<Cells> waiting_;
};

// Closes a queued reward panel: hides it, frees its slot (the next queued panel shows), hides
// `OtherPanels` and shows Play once the queue is empty.
class RewardPanelOk : public ControllerButtons {
public:
    using ComponentBase = ControllerButtons;
    std::string namePanel;
    Ref<Object> ButtonPlay;
    Ref<ActivationPanels> ActivationPanelsScript;
    std::vector<Ref<Object>> OtherPanels;

    void click() override;
    void fields(FieldVisitor& v) override;

protected:
    // After the slot is freed and before the next panel is judged.
    virtual void closed() {}
};

class ButtonOkNewLevel : public RewardPanelOk {
public:
    using ComponentBase = RewardPanelOk;
    static constexpr std::string_view kTypeName = "ButtonOkNewLevel";
    std::string_view typeName() const override { return kTypeName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<ButtonOkNewLevel>(*this);
    }
    Ref<ManagePlayerLevels> ManagePlayerLevelsScript;
    void fields(FieldVisitor& v) override;

protected:
    void closed() override;
};

}  // namespace rs
