// The coin wallet: every gain, loss and affordability test goes through here.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/draw_list.h"

namespace rs {

class Text;
class DorVorn;

class ControllerMoney : public ComponentOf<ControllerMoney> {
public:
    static constexpr std::string_view kTypeName = "ControllerMoney";
    static constexpr Color kPlusColor{1.0f, 0.8000001f, 0.0f, 1.0f};
    static constexpr Color kMinusColor{0.8666667f, 0.3137255f, 0.2745098f, 1.0f};

    Ref<Text> text_Money;
    Ref<Object> Text_plus_money_anim;  // the floating "+N" / "-N" text, inactive between changes
    Ref<Object> SoundPlusMoney;        // templates of one-shot sounds
    Ref<Object> SoundMinusMoney;
    Ref<DorVorn> DorVornScript;

    void start() override { CheckText(); }

    void CheckText();
    void PlusCoins(int num);
    void MinusCoins(float num);
    bool check_Purchase(float num);
    // In a run: with a sound and the floating text; a shortfall empties the wallet and brakes.
    void PlusCoinsGame(int num);
    void MinusCoinsGame(float num);
    Sequence animationText(std::string condition, std::string money, Color color);

    void fields(FieldVisitor& v) override;

private:
    int balance();
    // The balance after a change, kept within 0 and the int limit.
    int balanceAfterAdding(int num);
    int balanceAfterTaking(float num);
    void playSound(const Ref<Object>& sound);
};

}  // namespace rs
