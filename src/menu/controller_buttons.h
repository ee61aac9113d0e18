// Single-purpose interface buttons: the shared press feedback, and the buttons built on it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/component.h"

namespace rs {

class Image;
class RectTransform;

// The rectangles of an object's direct children that have one, in child order.
std::vector<Ref<RectTransform>> directChildRects(const Object& object);
// Moves children stretched to their anchors `shift` units up without resizing them: both
// offsets become (0, shift). A pressed button's caption and icon sink this way.
void shiftChildRects(const std::vector<Ref<RectTransform>>& rects, int shift);
// Asks the games service for the screen of every leaderboard; a refusal is only logged.
void showLeaderboards(Engine& engine);

// The base of the single-purpose buttons: a press swaps the sprite, sinks the children and
// plays the press sound; the release undoes it. A subclass extends a moment by calling it here.
class ControllerButtons : public Component {
public:
    static constexpr std::string_view kTypeName = "ControllerButtons";
    static constexpr int kPressedShift = -9;

    std::string DefaultSprite;
    std::string InputSprite;
    Ref<Object> SoundObj;  // the press sound's template
    Ref<Image> image;
    std::vector<Ref<RectTransform>> ChildrenButton;

    std::string_view typeName() const override { return kTypeName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<ControllerButtons>(*this);
    }

    void start() override;
    void press() override;
    void click() override {}
    void release() override;
    void fields(FieldVisitor& v) override;

    // Sets both offsets of every child rectangle to (0, num).
    void Animation(int num);
    // The delayed change to `scene`; the caller starts it on itself.
    Sequence LoadScene(std::string scene);
    void LeaderboardShow();
    // panel1 shows exactly when `conditionpanel1`, the play button exactly when it does not;
    // every other panel is hidden.
    static void CheckActivePanels(const Ref<Object>& panel1,
                                  const std::vector<Ref<Object>>& otherpanels,
                                  const Ref<Object>& buttonplay, bool conditionpanel1);
    static void CheckActivePanels(const std::vector<Ref<Object>>& otherpanels,
                                  const Ref<Object>& buttonplay, bool conditionpanel1);
};

// Gives a button built on ControllerButtons its own type name and template copy.
template <class Derived>
class ControllerButtonsOf : public ControllerButtons {
public:
    using ComponentBase = ControllerButtons;
    std::string_view typeName() const override { return Derived::kTypeName; }
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class ButtonCreateTrain : public ControllerButtonsOf<ButtonCreateTrain> {
public:
    static constexpr std::string_view kTypeName = "ButtonCreateTrain";
    void click() override;
};

class ButtonShop : public ControllerButtonsOf<ButtonShop> {
public:
    static constexpr std::string_view kTypeName = "ButtonShop";
    void click() override;
};

class ButtonLeaderboard : public ControllerButtonsOf<ButtonLeaderboard> {
public:
    static constexpr std::string_view kTypeName = "ButtonLeaderboard";
    void click() override;
};

// Opens the settings panel, or closes it when it is open.
class ButtonSettings : public ControllerButtonsOf<ButtonSettings> {
public:
    static constexpr std::string_view kTypeName = "ButtonSettings";
    Ref<Object> SettingsPanel;
    Ref<Object> ButtonPlay;
    std::vector<Ref<Object>> OtherPanels;
    void click() override;
    void fields(FieldVisitor& v) override;
};

// Opens the upgrades panel, or closes it when it is open.
class ButtonUpgrade : public ControllerButtonsOf<ButtonUpgrade> {
public:
    static constexpr std::string_view kTypeName = "ButtonUpgrade";
    Ref<Object> UpdatesPanel;
    Ref<Object> ButtonPlay;
    std::vector<Ref<Object>> OtherPanels;
    void click() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace rs
