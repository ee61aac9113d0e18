// The menu's main buttons: one component whose click depends on its object's name.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"

namespace rs {

class Image;
class ManagePlayerLevels;
class RectTransform;

// Also keeps the play button hidden while the settings or upgrades panel is open.
class ControllerButons : public ComponentOf<ControllerButons> {
public:
    static constexpr std::string_view kTypeName = "ControllerButons";
    static constexpr int kPressedShift = -9;

    std::string InputButton;    // pressed sprite; empty: the press keeps the look
    std::string DefaultButton;  // resting sprite; empty: the release keeps the look
    std::vector<Ref<RectTransform>> childrenButton;
    Ref<Object> Sound;  // press sound template; may be unset
    Ref<Object> PanelUpgrades;
    Ref<Object> PanelSettings;
    Ref<Object> ButtonPlay;
    // Found at start. While a reward panel waits in its queue, Play stays hidden.
    Ref<ManagePlayerLevels> ManagePlayerLevelsScript;
    Ref<Object> Background_transition;
    Ref<Image> image;

    void start() override;
    void update() override;
    void press() override;
    void click() override;
    void release() override;
    void fields(FieldVisitor& v) override;

    void animationButton(int num);
    void ON_OFF_Panels(bool upgrades, bool settings);

private:
    // A play button is tappable only once a train has been saved.
    void unlockPlayButton();
    bool levelUpShowing() const;
    void closeOwnPanelOnBack();
    void closeTip();
};

}  // namespace rs
