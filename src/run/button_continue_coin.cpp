// The paid continue's price.
#include "run/button_continue_coin.h"

#include <string>

#include "platform/ui.h"

namespace rs {

void ButtonContinueCoin::start() {
    minusnumcoins = 100;
}

void ButtonContinueCoin::CheckMinusCoins() {
    minusnumcoins *= 2;
    if (textminuscoins) textminuscoins->text = std::to_string(minusnumcoins) + " coins";
}

void ButtonContinueCoin::fields(FieldVisitor& v) {
    v.field("textminuscoins", textminuscoins);
    v.field("minusnumcoins", minusnumcoins);
}

}  // namespace rs
