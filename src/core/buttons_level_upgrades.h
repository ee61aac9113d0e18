// The station and locomotive upgrades: five steps each, bought one at a time in the menu's
// upgrades panel. The object's name says which: "Button Buy Station" or "Button Buy Train".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class ControllerLW;
class ControllerMoney;
class ErrorsAllScene;
class Image;
class MoveTrain;
class RectTransform;
class Text;

// What a level gives, and what the step after it adds, in the player's words.
struct UpgradeTexts {
    std::string now, next;
};

class ButtonsLevelUpgrades : public ComponentOf<ButtonsLevelUpgrades> {
public:
    static constexpr std::string_view kTypeName = "ButtonsLevelUpgrades";
    static constexpr int kTopLevel = 5;
    static constexpr int kPressedShift = -7;
    static constexpr int kStationLevelForMoreCells = 3;
    static constexpr int kMoreCells = 15;
    // A click this soon after the last one is the same tap bouncing, or a burst of taps on the
    // price the player read: it buys nothing.
    static constexpr double kPurchaseGapSeconds = 0.4;

    std::string InputSprite;
    std::string DefaultSprite;
    std::string NewLevel;  // the sprite of a bought step
    Color NewLevelColor;   // and its tint
    int price_upgrade = 0;
    std::vector<int> prices;  // the next step's price by the current level, 0 to 4
    std::vector<Ref<Image>> imagesLevel;
    Ref<Text> Description;
    Ref<Object> Sound;
    Ref<ControllerMoney> ControllerMoneyScript;
    Ref<MoveTrain> MoveTrainScript;
    Ref<Text> textPrice;
    Ref<ErrorsAllScene> ErrorMes;
    // The two descriptions, filled from `describe` (set by the scene; the lead is none for the
    // station): Description says what the next step gives, LevelDescription what the level has.
    std::function<UpgradeTexts(int level, const ControllerLW* lead)> describe;
    Ref<Text> LevelDescription;
    // Shown in the button's place once the last step is bought, with what the top level gives:
    // a button that only hid would leave the panel an empty box.
    Ref<Object> CompleteCard;
    Ref<Text> CompleteDescription;

    void start() override;
    void update() override;
    void press() override;
    void release() override;
    void click() override;

    void checkLevel();
    void PriceUP();
    void animationButton(int num);

    void fields(FieldVisitor& v) override;

private:
    bool isStation() const;
    bool isTrain() const;
    // The stored key this button raises; none for the train button without a locomotive.
    std::optional<std::string> levelKey() const;
    int level() const;
    bool atTop() const;
    // The locomotive at the head of the menu's train; none for the station.
    const ControllerLW* lead() const;
    void describeLevel();
    void hideWhenComplete();
    // Where "NEED COINS" stands on the card.
    Vec3 refusalPlace() const;

    std::vector<Ref<RectTransform>> childrenButton;
    Ref<Image> image;
    double lastTapAt_ = -1e9;
};

}  // namespace rs
