// Station and locomotive upgrades.
#include "core/buttons_level_upgrades.h"

#include <algorithm>

#include "core/player_state.h"
#include "menu/controller_buttons.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/saturating.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "run/controller_lw.h"
#include "run/controller_money.h"
#include "run/move_train.h"
#include "ui/errors_all_scene.h"
#include "ui/panel_pop_in.h"

namespace rs {

// Sells the upgrade steps of the station or the locomotive, the object's name deciding which. The
// level is not held here: level() reads it from the store under levelKey() whenever it is needed,
// so the price, the painted steps and the texts are all worked out from that stored number.
// start() finds the references and fills the card, click() buys a step and refreshes it, and
// update() swaps the button for CompleteCard once the top level is stored.
bool ButtonsLevelUpgrades::isStation() const {
    return object().name == "Button Buy Station";
}

bool ButtonsLevelUpgrades::isTrain() const {
    return object().name == "Button Buy Train";
}

// Null when the train has no head or when its head is not a locomotive, so callers need only one
// check.
const ControllerLW* ButtonsLevelUpgrades::lead() const {
    if (!isTrain() || !MoveTrainScript) return nullptr;
    ControllerLW* head = MoveTrainScript->leadElement();
    return head && head->LocomotiveWagon == LW::Locomotive ? head : nullptr;
}

// The station has one fixed key, while the locomotive's key is built from its ID: with another
// locomotive at the head, the same button reads and raises another level.
std::optional<std::string> ButtonsLevelUpgrades::levelKey() const {
    if (isStation()) return std::string(keys::kForest);
    const ControllerLW* head = lead();
    if (!head) return std::nullopt;
    return brakingLevelKey(head->ID);
}

// A missing key and a negative stored value both read as 0, which lets callers use the level as an
// index without a lower check.
int ButtonsLevelUpgrades::level() const {
    auto key = levelKey();
    return key ? std::max(0, engine().store().getInt(*key)) : 0;
}

bool ButtonsLevelUpgrades::atTop() const {
    return levelKey() && level() >= kTopLevel;
}

// MoveTrainScript has to be looked up before checkLevel() and PriceUP(), since the train's level
// key is reached through it.
void ButtonsLevelUpgrades::start() {
    image = object().getComponent<Image>();
    if (Object* trains = engine().scene().find("Trains"))
        MoveTrainScript = trains->getComponent<MoveTrain>();
    checkLevel();
    ErrorMes = engine().scene().findComponent<ErrorsAllScene>();
    childrenButton = directChildRects(object());
    PriceUP();
    hideWhenComplete();
}

void ButtonsLevelUpgrades::update() {
    hideWhenComplete();
}

void ButtonsLevelUpgrades::hideWhenComplete() {
    if (!atTop()) return;
    object().setActive(false);
    // Once the card is active this returns early, so the description is written only as the card
    // appears.
    Object* card = CompleteCard.get();
    if (!card || card->activeSelf()) return;
    card->setActive(true);
    if (CompleteDescription && describe) CompleteDescription->text = describe(level(), lead()).now;
}

void ButtonsLevelUpgrades::describeLevel() {
    if (!describe) return;
    UpgradeTexts texts = describe(level(), lead());
    if (Description) Description->text = texts.next;
    if (LevelDescription) LevelDescription->text = texts.now;
}

void ButtonsLevelUpgrades::checkLevel() {
    if (!levelKey()) return;
    // Capped by the images present: level 3 paints images 0 to 2, and a level above the list's
    // size paints them all.
    int bought = std::min(level(), static_cast<int>(imagesLevel.size()));
    for (int i = 0; i < bought; ++i) {
        if (const Ref<Image>& step = imagesLevel[static_cast<std::size_t>(i)]) {
            step->sprite = NewLevel;
            step->color = NewLevelColor;
        }
    }
}

void ButtonsLevelUpgrades::PriceUP() {
    // A train button with no locomotive has no level to price, so it hides itself.
    if (isTrain() && !levelKey()) {
        if (Description) Description->text = "Need Train";
        object().setActive(false);
        return;
    }
    if (!levelKey()) return;
    int l = level();
    // The current level indexes the price of the step after it: at level 2 the price is prices[2],
    // the third. At the top level, or past the list's end, price_upgrade keeps its value.
    if (l < kTopLevel && l < static_cast<int>(prices.size()))
        price_upgrade = prices[static_cast<std::size_t>(l)];
    if (textPrice) textPrice->text = std::to_string(price_upgrade);
    describeLevel();
}

void ButtonsLevelUpgrades::animationButton(int num) {
    shiftChildRects(childrenButton, num);
}

void ButtonsLevelUpgrades::press() {
    playOneShot(engine(), Sound);
    if (image) image->sprite = InputSprite;
    animationButton(kPressedShift);
}

void ButtonsLevelUpgrades::release() {
    if (image) image->sprite = DefaultSprite;
    animationButton(0);
}

void ButtonsLevelUpgrades::click() {
    auto key = levelKey();
    // Nothing to raise, a hidden or still-growing button, or the top step already bought.
    if (!key || !settledForTaps(object()) || atTop()) return;
    // Each tap holds the next one off: a burst of taps, however long, buys one step.
    double now = engine().time().time;
    // Measured from the last tap, not the last purchase: after a tap at 10.0, taps at 10.3 and
    // 10.6 are both held off, the latter being 0.3 after its predecessor.
    bool burst = now - lastTapAt_ < kPurchaseGapSeconds;
    lastTapAt_ = now;
    if (burst) return;
    SettingsStore& store = engine().store();
    int l = level();
    // The station also needs an image for the step being bought: going from level 2 to 3 takes at
    // least three.
    bool stepShown = !isStation() || static_cast<int>(imagesLevel.size()) >= l + 1;
    auto price = static_cast<float>(price_upgrade);
    if (stepShown && ControllerMoneyScript && ControllerMoneyScript->check_Purchase(price)) {
        StoreAction step(store);  // the step, the depot's room and the price together
        store.setInt(*key, saturatingAdd(l, 1));
        // Equality, so the depot's room is written only by the purchase that goes from level 2 to
        // 3.
        if (isStation() && l + 1 == kStationLevelForMoreCells)
            store.setInt(keys::kNumberCells, kMoreCells);
        ControllerMoneyScript->MinusCoins(price);
        // Both refreshes read the level back from the store, so they must follow the setInt above.
        PriceUP();
        checkLevel();
        return;
    }
    if (ErrorMes) ErrorMes->ShowErrorText(refusalPlace(), "NEED COINS");
    checkLevel();
}

Vec3 ButtonsLevelUpgrades::refusalPlace() const {
    // Along the row of steps, the one band of the card that holds no words.
    Vec3 at = placeOf(object());
    if (!imagesLevel.empty() && imagesLevel.front())
        at.y = interfacePosition(imagesLevel.front()->object()).y;
    return at;
}

void ButtonsLevelUpgrades::fields(FieldVisitor& v) {
    v.field("InputSprite", InputSprite);
    v.field("DefaultSprite", DefaultSprite);
    v.field("NewLevel", NewLevel);
    v.field("price_upgrade", price_upgrade);
    v.field("prices", prices);
    v.field("imagesLevel", imagesLevel);
    v.field("Description", Description);
    v.field("Sound", Sound);
    v.field("ControllerMoneyScript", ControllerMoneyScript);
    v.field("MoveTrainScript", MoveTrainScript);
    v.field("textPrice", textPrice);
    v.field("ErrorMes", ErrorMes);
    v.field("LevelDescription", LevelDescription);
    v.field("CompleteCard", CompleteCard);
    v.field("CompleteDescription", CompleteDescription);
    v.field("childrenButton", childrenButton);
    v.field("image", image);
}

}  // namespace rs
