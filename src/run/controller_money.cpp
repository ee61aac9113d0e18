// The wallet: the balance lives only in the store; the run's changes float beside it.
#include "run/controller_money.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "core/player_state.h"
#include "menu/sound_button.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/field_printer.h"
#include "platform/saturating.h"
#include "platform/ui.h"
#include "run/dor_vorn.h"

namespace rs {

int ControllerMoney::balance() {
    // Never negative, as the game keeps it; a damaged save is read as 0 coins.
    return readStoredInt(engine().store(), keys::kMoney, 0, INT_MAX, engine().log());
}

int ControllerMoney::balanceAfterAdding(int num) {
    return std::max(0, saturatingAdd(balance(), num));
}

// The fraction is dropped before subtracting: taking 2.7 from 10 leaves 8.
int ControllerMoney::balanceAfterTaking(float num) {
    return std::max(0, saturatingSub(balance(), truncateToInt(num)));
}

void ControllerMoney::CheckText() {
    if (text_Money) text_Money->text = std::to_string(balance());
}

void ControllerMoney::PlusCoins(int num) {
    engine().store().setInt(keys::kMoney, balanceAfterAdding(num));
    CheckText();
}

// Takes all or nothing: a price above the balance leaves the wallet as it was, unlike
// MinusCoinsGame(), which empties it. The label is refreshed either way.
void ControllerMoney::MinusCoins(float num) {
    if (check_Purchase(num)) engine().store().setInt(keys::kMoney, balanceAfterTaking(num));
    CheckText();
}

// Compares the untruncated price: 2 coins do not cover 2.5, although balanceAfterTaking() would
// take just 2.
bool ControllerMoney::check_Purchase(float num) {
    return static_cast<float>(balance()) - num >= 0;
}

void ControllerMoney::playSound(const Ref<Object>& sound) {
    playOneShot(engine(), sound);
}

// The store changes at once, while text_Money keeps the old figure until animationText() has
// waited and calls CheckText().
void ControllerMoney::PlusCoinsGame(int num) {
    playSound(SoundPlusMoney);
    engine().store().setInt(keys::kMoney, balanceAfterAdding(num));
    startSequence(animationText("Plus", std::to_string(num), kPlusColor));
}

void ControllerMoney::MinusCoinsGame(float num) {
    playSound(SoundMinusMoney);
    // Stays 0 on a shortfall: with 5 coins and a charge of 8 the wallet ends at 0 and dorVorn() is
    // called if there is a script, while the floating text still shows -8.
    int next = 0;
    if (static_cast<float>(balance()) - num >= 0) {
        next = balanceAfterTaking(num);
    } else if (DorVornScript) {
        DorVornScript->dorVorn();
    }
    engine().store().setInt(keys::kMoney, next);
    startSequence(animationText("Minus", formatNumber(num), kMinusColor));
}

// The strings are taken by value because the coroutine outlives the call: references to the
// callers' temporaries would dangle after the wait.
Sequence ControllerMoney::animationText(std::string condition, std::string money, Color color) {
    Object* floating = Text_plus_money_anim.get();
    // With no floating object or no clip the wait stays 0, and the label is still refreshed.
    double wait = 0;
    if (floating) {
        floating->setActive(true);
        if (auto* text = floating->getComponent<Text>()) {
            text->text = (condition == "Plus" ? "+" : "-") + money;
            text->color = color;
        }
        if (auto* animation = floating->getComponent<Animation>();
            animation && !animation->clips.empty()) {
            animation->play(animation->clips.front().name);
            wait = animation->clips.front().length;
        }
    }
    co_await waitSeconds(wait);
    CheckText();
    // Fetched again because the object may be gone after the wait.
    if (Object* o = Text_plus_money_anim.get()) o->setActive(false);
}

void ControllerMoney::fields(FieldVisitor& v) {
    v.field("text_Money", text_Money);
    v.field("Text_plus_money_anim", Text_plus_money_anim);
    v.field("SoundPlusMoney", SoundPlusMoney);
    v.field("SoundMinusMoney", SoundMinusMoney);
    v.field("DorVornScript", DorVornScript);
}

}  // namespace rs
