// The game-over panel's buttons: continue for coins (its price doubling at every bad stop),
// continue after a rewarded video, and close; and the combined form acting by object name.
#pragma once

#include <vector>

#include "menu/controller_buttons.h"

namespace rs {

class Text;
class ContinuationGame;
class RectTransform;
class Image;

class ButtonContinueCoin : public ControllerButtonsOf<ButtonContinueCoin> {
public:
    static constexpr std::string_view kTypeName = "ButtonContinueCoin";

    Ref<ContinuationGame> ContinuationGameScript;
    Ref<Text> textminuscoins;

    void start() override;
    void click() override;
    // Doubles the price and shows it; called at every bad stop.
    void CheckMinusCoins();
    int price() const { return minusnumcoins; }
    void fields(FieldVisitor& v) override;

private:
    int minusnumcoins = 100;
};

class ButtonContinueVideo : public ControllerButtonsOf<ButtonContinueVideo> {
public:
    static constexpr std::string_view kTypeName = "ButtonContinueVideo";
    Ref<ContinuationGame> Continuation_GameScript;
    void click() override;
    void fields(FieldVisitor& v) override;
};

class ButtonPanelOff : public ComponentOf<ButtonPanelOff> {
public:
    static constexpr std::string_view kTypeName = "ButtonPanelOff";
    Ref<ContinuationGame> Continuation_GameScript;
    void click() override;
    void fields(FieldVisitor& v) override {
        v.field("Continuation_GameScript", Continuation_GameScript);
    }
};

// The three panel buttons in one component, acting by the name of its object.
class Continue_game_buttons : public ComponentOf<Continue_game_buttons> {
public:
    static constexpr std::string_view kTypeName = "Continue_game_buttons";

    std::string slider_Default;  // sprites; may be empty
    std::string slider_Input;
    Ref<Text> textCoins;
    Ref<ContinuationGame> Continuation_GameScript;
    Ref<Object> Sound;
    // This form's continue price: 100 after start.
    static inline int numCoins = 100;

    void start() override;
    void press() override;
    void release() override;
    void click() override;
    void checkCoins();
    void fields(FieldVisitor& v) override;

private:
    std::vector<Ref<RectTransform>> childrenButton;
    Ref<Image> image;
};

}  // namespace rs
