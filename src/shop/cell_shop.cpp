// A shop cell's labels: name, description or level requirement, price, count and icons.
#include "shop/cell_shop.h"

#include <algorithm>

#include "core/player_state.h"
#include "platform/decimal_text.h"
#include "platform/engine.h"
#include "platform/object.h"
#include "platform/ui.h"

namespace rs {

// Turns a product's values and the player's stored progress into what one shop cell shows. Level
// and owned count are read from the settings store at each call, but a label changes only when its
// Change method runs. The cell's ID, type, level and prices must therefore be set before its price
// or count is refreshed. The buy button is checked on every update as well.
int shopPlayerLevel(SettingsStore& store) {
    return std::max(0, store.getInt(keys::kLevelPlayer));
}

int shopOwnedCount(SettingsStore& store, const std::string& productId) {
    if (productId.empty()) return 0;
    return std::clamp(store.getInt(productId), 0, 2);
}

std::string priceText(float price) {
    return fixedDecimal(price);
}

bool CellShop::locked() const {
    return shopPlayerLevel(engine().store()) < level;
}

float CellShop::currentPrice() const {
    // Counts 1 and 2 both take the second price, so a maxed locomotive or wagon still yields one,
    // which ChangePrice then blanks.
    return shopOwnedCount(engine().store(), ID_product) > 0 ? PriceProductTwo : PriceProductOne;
}

void CellShop::ChangeIcon(const std::string& sprite, Color tint, const std::string& pictureName) {
    if (!Icon) return;
    Icon->sprite = sprite;
    Icon->color = tint;
    // An empty name clears any earlier picture, so a cell filled as locked shows its sprite alone.
    Icon->picture = pictureName.empty() ? nullptr : engine().pictures().get(pictureName);
}

void CellShop::ChangeTextName(const std::string& text) {
    if (textName) textName->text = text;
}

void CellShop::ChangeTextDescription(const std::string& text) {
    if (textDescription) textDescription->text = text;
}

void CellShop::ChangeCoinsSprite(const std::string& sprite) {
    if (ImageCoin_or_dollars) ImageCoin_or_dollars->sprite = sprite;
}

bool CellShop::soldOut() const {
    if (ownedAlready) return true;
    // A count of 2 sells out this type only; a map sells out through ownedAlready.
    return productType == product_type::Wagon_Locomotive &&
           shopOwnedCount(engine().store(), ID_product) == 2;
}

void CellShop::ChangePrice(float value) {
    if (!price) return;
    price->text = locked() ? "CLOSE" : priceText(value);
    // The order of the writes sets the precedence: a zero price replaces CLOSE even on a locked
    // cell, and the sold-out text below replaces both.
    if (value == 0) price->text = "FREE";
    // A price there would read as an offer: what is owned says so, what is maxed says nothing.
    if (!soldOut()) return;
    price->text = ownedAlready ? "OWNED" : "";
    if (ImageCoin_or_dollars) ImageCoin_or_dollars->object().setActive(false);
}

void CellShop::Active_Number_locomotives_wagons() {
    if (Number_locomotives_wagons) Number_locomotives_wagons->object().setActive(true);
    ChangeNumber_locomotives_wagons();
}

void CellShop::ChangeNumber_locomotives_wagons() {
    if (!Number_locomotives_wagons) return;
    int count = shopOwnedCount(engine().store(), ID_product);
    bool closed = locked();
    std::string& label = Number_locomotives_wagons->text;
    if (!closed) label = count < 2 ? std::string("x").append(std::to_string(count)) : "max";
    // Clearing comes last because a map with count 0 has just been given "x0" above.
    if (closed || productType == product_type::Maps) label.clear();
}

// Must run after the new count is stored, since both labels read it back: on an unlocked wagon,
// going from 1 to 2 turns "x1" into "max", blanks the price and hides the coin icon.
void CellShop::RefreshAfterPurchase() {
    ChangeNumber_locomotives_wagons();
    ChangePrice(currentPrice());
    // At once, not on the next frame: a tap in between would only be refused.
    hideButtonWhenDone();
}

void CellShop::update() {
    hideButtonWhenDone();
}

void CellShop::hideButtonWhenDone() {
    Object* button = ButtonBuy.get();
    // An already hidden button returns here, which spares later frames the store read.
    if (!button || !button->activeSelf()) return;
    if (shopOwnedCount(engine().store(), ID_product) == 2 || productType == product_type::Maps)
        button->setActive(false);
}

void CellShop::fields(FieldVisitor& v) {
    v.field("Icon", Icon);
    v.field("ImageCoin_or_dollars", ImageCoin_or_dollars);
    v.field("textName", textName);
    v.field("textDescription", textDescription);
    v.field("price", price);
    v.field("Number_locomotives_wagons", Number_locomotives_wagons);
    v.field("ButtonBuy", ButtonBuy);
    v.field("PlusCoins", PlusCoins);
    v.field("ID_product", ID_product);
    v.field("productType", productType);
    v.field("level", level);
    v.field("PriceProductOne", PriceProductOne);
    v.field("PriceProductTwo", PriceProductTwo);
    v.field("ownedAlready", ownedAlready);
}

}  // namespace rs
