// The game-over panel's buttons.
#include "run/button_continue_coin.h"

#include <string>

#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/saturating.h"
#include "platform/ui.h"
#include "run/check_points.h"
#include "run/continuation_game.h"

namespace rs {

// Handles clicks on the game-over panel by passing them to a ContinuationGame: a price to
// ContinueMoney, a video request, or the exitPanel flag. Prices start at 100 and double on each
// CheckMinusCoins or checkCoins call, and a later click charges the current one. The separate
// buttons and the combined Continue_game_buttons keep their own prices, so doubling one leaves the
// other alone.
void ButtonContinueCoin::start() {
    ControllerButtons::start();
    minusnumcoins = 100;
}

void ButtonContinueCoin::CheckMinusCoins() {
    // From 100 the price goes to 200, then 400. It rises even when there is no text to show it.
    minusnumcoins = saturatingMul(minusnumcoins, 2);
    if (textminuscoins) textminuscoins->text = std::to_string(minusnumcoins) + " coins";
}

void ButtonContinueCoin::click() {
    if (ContinuationGame* continuation = ContinuationGameScript.get())
        continuation->ContinueMoney(minusnumcoins);
    // Even a refused continue lets the platform now being left go free of charge.
    Check_2::continuation_game = true;
}

void ButtonContinueCoin::fields(FieldVisitor& v) {
    ControllerButtons::fields(v);
    v.field("ContinuationGameScript", ContinuationGameScript);
    v.field("textminuscoins", textminuscoins);
    v.field("minusnumcoins", minusnumcoins);
}

void ButtonContinueVideo::click() {
    playRewardedVideoToContinue(engine(), Continuation_GameScript);
    Check_2::continuation_game = true;
}

void ButtonContinueVideo::fields(FieldVisitor& v) {
    ControllerButtons::fields(v);
    v.field("Continuation_GameScript", Continuation_GameScript);
}

void ButtonPanelOff::click() {
    // Only raises a flag; closing the panel is left to the ContinuationGame.
    if (ContinuationGame* continuation = Continuation_GameScript.get())
        continuation->exitPanel = true;
}

void Continue_game_buttons::start() {
    // The price is static, so this resets it for every instance of the component, and it outlives
    // any single one.
    numCoins = 100;
    childrenButton = directChildRects(object());
    image = object().getComponent<Image>();
}

void Continue_game_buttons::press() {
    playOneShot(engine(), Sound);
    // With no pressed sprite the sound still plays, but neither the image nor the children change.
    if (slider_Input.empty()) return;
    if (image) image->sprite = slider_Input;
    shiftChildRects(childrenButton, -11);
}

void Continue_game_buttons::release() {
    if (slider_Default.empty()) return;
    if (image) image->sprite = slider_Default;
    shiftChildRects(childrenButton, 0);
}

void Continue_game_buttons::click() {
    // The object's name selects the action and must match exactly; renaming the object in the
    // scene disables its button.
    const std::string& name = object().name;
    ContinuationGame* continuation = Continuation_GameScript.get();
    if (name == "Button coins") {
        engine().log().info("numCoins -" + std::to_string(numCoins));
        if (continuation) continuation->ContinueMoney(numCoins);
    } else if (name == "Button video") {
        playRewardedVideoToContinue(engine(), Continuation_GameScript);
    } else if (name == "Button turn off the lost panel") {
        engine().log().info("Убрать табличку");
        if (continuation) continuation->exitPanel = true;
    }
    // Set whichever branch ran, even if the name matched none or there was no ContinuationGame to
    // call.
    Check_2::continuation_game = true;
}

void Continue_game_buttons::checkCoins() {
    // Doubled before the text is checked, so a missing label does not hold the price back.
    numCoins = saturatingMul(numCoins, 2);
    engine().log().info(std::to_string(numCoins));
    if (!textCoins) {
        engine().log().warning("Нет текста textCoins");
        return;
    }
    textCoins->text = std::to_string(numCoins) + " coins";
}

void Continue_game_buttons::fields(FieldVisitor& v) {
    v.field("slider_Default", slider_Default);
    v.field("slider_Input", slider_Input);
    v.field("textCoins", textCoins);
    v.field("Continuation_GameScript", Continuation_GameScript);
    v.field("Sound", Sound);
    v.field("childrenButton", childrenButton);
    v.field("image", image);
}

}  // namespace rs
