// The game-over panel's "continue for coins" button and its price, doubled at every bad stop.
#pragma once

#include "platform/component.h"

namespace rs {

class Text;

class ButtonContinueCoin : public ComponentOf<ButtonContinueCoin> {
public:
    static constexpr std::string_view kTypeName = "ButtonContinueCoin";

    Ref<Text> textminuscoins;

    void start() override;
    // Doubles the price and shows it; called at every bad stop.
    void CheckMinusCoins();
    int price() const { return minusnumcoins; }
    void fields(FieldVisitor& v) override;

private:
    int minusnumcoins = 100;
};

}  // namespace rs
