// The buy button: rests pressed while its cell is locked; a click refuses or hands over the sale.
#include "shop/button_cell.h"

#include "core/buttons_level_upgrades.h"
#include "core/player_state.h"
#include "menu/controller_buttons.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/field_printer.h"
#include "platform/ui.h"
#include "shop/cell_shop.h"
#include "shop/managing_purchases.h"
#include "ui/errors_all_scene.h"

namespace rs {

// Runs a shop cell's buy button: its look, its press feedback and the checks before a sale.
// start() finds the cell and the scene's scripts and picks the locked or unlocked look; update()
// then watches for the depot filling up or gaining room and has showRoom() swap caption,
// description and look. press() and release() give feedback, and both treat a locked cell and a
// full depot alike through looksLocked(). click() reads the cell's state afresh and either reports
// an error or passes product, price and position to ManagingPurchases.
void ButtonCell::start() {
    image = object().getComponent<Image>();
    Scene& scene = engine().scene();
    ControllerCellsScript = scene.findComponent<ControllerCells>();
    ErrorsAllSceneScript = scene.findComponent<ErrorsAllScene>();
    ManagingPurchasesScript = scene.findComponent<ManagingPurchases>();
    CellShopScript = object().getComponentInParent<CellShop>();
    if (locked()) {
        InputSprite = DefaultSprite = InputSpriteLocked;
        InputColor = DefaultColor = InputColorLocked;
        sink(kPressOffset);
    } else {
        DefaultSprite = DefaultSpriteUnlocked;
        InputSprite = InputSpriteUnlocked;
        DefaultColor = DefaultColorUnlocked;
        InputColor = InputColorUnlocked;
    }
    show(DefaultSprite, DefaultColor);
    // Comes after the normal look is shown, because showRoom() replaces it.
    if (noRoom()) showRoom(true);
}

void ButtonCell::update() {
    // Room comes and goes only with purchases here, but a purchase anywhere in the list fills it.
    bool none = noRoom();
    // Acts only on a change, so the texts and sprite are not rewritten on every update.
    if (none != showsNoRoom_) showRoom(none);
}

bool ButtonCell::locked() const {
    return CellShopScript && CellShopScript->locked();
}

bool ButtonCell::noRoom() const {
    CellShop* cell = CellShopScript.get();
    ManagingPurchases* buyer = ManagingPurchasesScript.get();
    if (!cell || !buyer || cell->locked() ||
        cell->Product_Type() != CellShop::product_type::Wagon_Locomotive)
        return false;
    SettingsStore& store = engine().store();
    // With two owned the product is sold out, so lack of room is not what stops the sale.
    if (shopOwnedCount(store, cell->ID_Product()) >= 2) return false;
    // Asks for one free cell: with 6 cells and 6 owned, 6 < 7 means no room; with 5 owned, 6 < 6
    // is false and the sale fits.
    return store.getInt(keys::kNumberCells) < buyer->ownedInAll() + 1;
}

void ButtonCell::showRoom(bool none) {
    CellShop* cell = CellShopScript.get();
    Text* caption = Caption.get();
    // Saves the texts only on the way into the no-room state. Saving again while in it would store
    // the "NO ROOM" caption as the one to restore.
    if (none && !showsNoRoom_) {
        if (caption) caption_ = caption->text;
        if (cell && cell->textDescription) description_ = cell->textDescription->text;
    }
    showsNoRoom_ = none;
    if (caption) caption->text = none ? NoRoomCaption : caption_;
    if (cell) {
        bool moreToCome =
            engine().store().getInt(keys::kNumberCells) < ButtonsLevelUpgrades::kMoreCells;
        cell->ChangeTextDescription(none ? (moreToCome ? NoRoomHint : FullDepotHint)
                                         : description_);
    }
    // Must follow the update of showsNoRoom_, which looksLocked() reads. When room returns, a cell
    // that is locked still stays grey.
    bool grey = looksLocked();
    show(grey ? InputSpriteLocked : DefaultSpriteUnlocked,
         grey ? InputColorLocked : DefaultColorUnlocked);
    sink(grey ? kPressOffset : kRestOffset);
}

void ButtonCell::show(const std::string& sprite, Color tint) {
    if (!image) return;
    image->sprite = sprite;
    image->color = tint;
}

void ButtonCell::sink(int offset) {
    shiftChildRects(RectTransformImages, offset);
}

void ButtonCell::press() {
    if (looksLocked()) {
        playOneShot(engine(), SoundLowLevel);
        return;
    }
    playOneShot(engine(), Sound);
    show(InputSprite, InputColor);
    sink(kPressOffset);
}

// A grey button is left alone so that it stays sunk, its resting position while locked or without
// room.
void ButtonCell::release() {
    if (looksLocked()) return;
    show(DefaultSprite, DefaultColor);
    sink(kRestOffset);
}

void ButtonCell::click() {
    CellShop* cell = CellShopScript.get();
    if (!cell) return;
    Log& log = engine().log();
    SettingsStore& store = engine().store();
    Vec3 here = interfacePosition(object());
    if (cell->locked()) {
        log.warning("НУЖЕН " + std::to_string(cell->level) + " УРОВЕНЬ. Сейчас: " +
                    std::to_string(store.getInt(keys::kLevelPlayer)) + " уровень");
        if (ErrorsAllSceneScript)
            ErrorsAllSceneScript->ShowErrorText(here,
                                                "NEED " + std::to_string(cell->level) + " LEVEL");
        return;
    }
    // Without a ControllerCells the position is -1, so the click ends as a product not found.
    // noRoom() is not asked here: with a full depot the click still goes on to Buy_Product.
    int position =
        ControllerCellsScript ? ControllerCellsScript->selected_product(cell->ID_Product()) : -1;
    if (position == -1 || shopOwnedCount(store, cell->ID_Product()) == 2) {
        log.error("Ошибка данного продукта максимум");
        playOneShot(engine(), SoundError);
        return;
    }
    log.info("Товар найден");
    // The same price the cell's label shows.
    float price = cell->currentPrice();
    log.info(priceText(price));
    if (ManagingPurchases* buyer = ManagingPurchasesScript.get())
        buyer->Buy_Product(cell->Product_Type(), position, cell->plusCoins(), price,
                           cell->ID_Product(), here);
}

// The tints, the no-room texts and the saved caption and description are not visited.
void ButtonCell::fields(FieldVisitor& v) {
    v.field("Sound", Sound);
    v.field("SoundLowLevel", SoundLowLevel);
    v.field("SoundError", SoundError);
    v.field("InputSpriteUnlocked", InputSpriteUnlocked);
    v.field("DefaultSpriteUnlocked", DefaultSpriteUnlocked);
    v.field("InputSpriteLocked", InputSpriteLocked);
    v.field("RectTransformImages", RectTransformImages);
    v.field("image", image);
    v.field("ControllerCellsScript", ControllerCellsScript);
    v.field("ManagingPurchasesScript", ManagingPurchasesScript);
    v.field("CellShopScript", CellShopScript);
    v.field("InputSprite", InputSprite);
    v.field("DefaultSprite", DefaultSprite);
    v.field("ErrorsAllSceneScript", ErrorsAllSceneScript);
    v.field("Caption", Caption);
    v.field("showsNoRoom", showsNoRoom_);
}

}  // namespace rs
