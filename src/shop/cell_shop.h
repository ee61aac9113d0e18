// One product cell of the shop: the entry's values and the labels that show them.
#pragma once

#include <string>

#include "platform/component.h"
#include "shop/controller_cells.h"

namespace rs {

class Image;
class SettingsStore;
class Text;

// The player level as the shop reads it: a damaged negative value counts as level 0.
int shopPlayerLevel(SettingsStore& store);
// The owned count of a product as the shop reads it: a damaged value is held within 0 to 2.
int shopOwnedCount(SettingsStore& store, const std::string& productId);
// A price in its shortest decimal form: 150, not 150.0.
std::string priceText(float price);

class CellShop : public ComponentOf<CellShop> {
public:
    static constexpr std::string_view kTypeName = "CellShop";
    using product_type = ControllerCells::product_type;

    // Set in the cell template.
    Ref<Image> Icon;
    Ref<Image> ImageCoin_or_dollars;
    Ref<Text> textName;
    Ref<Text> textDescription;
    Ref<Text> price;
    Ref<Text> Number_locomotives_wagons;
    Ref<Object> ButtonBuy;

    int level = 0;
    int plusCoins() const { return PlusCoins; }
    void setPlusCoins(int coins) { PlusCoins = coins; }
    const std::string& ID_Product() const { return ID_product; }
    void setID_Product(std::string id) { ID_product = std::move(id); }
    product_type Product_Type() const { return productType; }
    void setProduct_Type(product_type type) { productType = type; }
    float PriceProductOne = 0;
    float PriceProductTwo = 0;
    bool ownedAlready = false;  // the entry's `owned`: nothing to pay for

    // Nothing left to buy: a model owned twice, or what the player has already.
    bool soldOut() const;

    // Locked while the player's level is below the entry's.
    bool locked() const;
    // The price the next purchase charges: the second price once one copy is owned.
    float currentPrice() const;

    // A picture of the engine's, when named, is shown instead of the sprite; it is drawn the
    // first time it is shown, so a locked model's is never drawn.
    void ChangeIcon(const std::string& sprite, Color tint = {1, 1, 1, 1},
                    const std::string& pictureName = {});
    void ChangeTextName(const std::string& text);
    void ChangeTextDescription(const std::string& text);
    void ChangeCoinsSprite(const std::string& sprite);
    void ChangePrice(float value);
    void Active_Number_locomotives_wagons();
    void ChangeNumber_locomotives_wagons();
    // After a purchase: the count and the price of the next copy, so what is shown is what the
    // next click charges.
    void RefreshAfterPurchase();

    // Hides the buy button of a product owned twice, and of a map.
    void update() override;
    void fields(FieldVisitor& v) override;

private:
    void hideButtonWhenDone();

    int PlusCoins = 0;
    std::string ID_product;
    product_type productType = product_type::Wagon_Locomotive;
};

}  // namespace rs
