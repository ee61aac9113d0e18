// "Shop": one list of four sections (coins for a video, maps, locomotives, wagons) under the
// title banner and the coin balance.
#include "platform/engine.h"
#include "run/controller_money.h"
#include "scenes/back_frame.h"
#include "scenes/catalogue.h"
#include "scenes/model_pictures.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"
#include "scenes/sound_templates.h"
#include "shop/button_cell.h"
#include "shop/cell_shop.h"
#include "shop/controller_cells.h"
#include "shop/managing_purchases.h"
#include "shop/scrolling_shop.h"

namespace rs {

namespace {

using namespace kit;
using Type = ControllerCells::product_type;

constexpr Color kCell{0.22f, 0.28f, 0.42f, 1};
constexpr Color kIconFrame{0.32f, 0.4f, 0.56f, 1};
constexpr Color kDescription{0.78f, 0.82f, 0.9f, 1};
constexpr Color kBuy{0.3f, 0.72f, 0.35f, 1};
constexpr Color kBuyPressed{0.22f, 0.56f, 0.27f, 1};
constexpr Color kLocked{0.45f, 0.47f, 0.52f, 1};
constexpr Color kCoinGold{1.0f, 0.84f, 0.2f, 1};
constexpr Color kMapGreen{0.36f, 0.62f, 0.34f, 1};

constexpr Vec2 kCellSize{1000, 330};    // the rectangle a cell takes in the list
constexpr Vec2 kHeaderSize{1000, 220};  // the title sits at its foot, just above its section
constexpr float kHeaderY = -660;        // lifted to the top of the list when it is built
constexpr int kCellSpacing = 10;        // the first cell of a section lies this much lower
constexpr int kHeaderShift = 50;

const char* kSectionTitles[] = {"Coins", "Maps", "Locomotives", "Wagons"};

// The buy button: its caption and a gloss are the two rectangles that sink when it is pressed.
Object& buyButton(Engine& engine, Object& cell) {
    Object& b = image(cell, "Button Buy", {0.5f, 0.5f}, {355, -98}, {250, 96}, kBuy, "round");
    auto& caption =
        text(b, "Text Buy", "GET", {0.5f, 0.5f}, {0, 0}, {250, 96}, 52, palette::kWhite);
    caption.getComponent<RectTransform>()->stretch();
    auto& gloss = image(b, "Gloss", {0.5f, 0.5f}, {0, 0}, {250, 96}, {1, 1, 1, 0.12f}, "round");
    gloss.getComponent<RectTransform>()->stretch();
    noTaps(gloss);
    auto& button = b.addComponent<ButtonCell>();
    button.Sound = pressSound(engine);
    button.SoundLowLevel = oneShotSoundTemplate(engine, ClipId::Error);
    button.SoundError = oneShotSoundTemplate(engine, ClipId::Error);
    button.DefaultSpriteUnlocked = button.InputSpriteUnlocked = button.InputSpriteLocked = "round";
    button.DefaultColorUnlocked = kBuy;
    button.InputColorUnlocked = kBuyPressed;
    button.InputColorLocked = kLocked;
    button.RectTransformImages = {caption.getComponent<RectTransform>(),
                                  gloss.getComponent<RectTransform>()};
    button.Caption = caption.getComponent<Text>();
    button.NoRoomHint = "Depot full. Upgrade the station to step 3 for 15 cells.";
    button.FullDepotHint = "Depot full: all 15 cells are taken.";
    return b;
}

// The picture at the left with the count under it; beside it the name, two lines of description
// and, along the foot, the price and the buy button.
Object& cellTemplate(Engine& engine) {
    const std::string name = "Cell Shop";
    if (Object* existing = engine.templates().get(name)) return *existing;
    Object& cell = engine.templates().add(name);
    cell.addComponent<RectTransform>().place({0.5f, 1}, {0, 0}, kCellSize);
    Object& back = image(cell, "Background", {0.5f, 0.5f}, {0, 0}, {1000, 300}, kCell, "panel");
    back.getComponent<Image>()->raycastTarget = true;  // a drag may start anywhere on a cell
    noTaps(image(cell, "Icon Frame", {0.5f, 0.5f}, {-390, 25}, {200, 200}, kIconFrame, "round"));
    Object& icon = noTaps(image(cell, "Icon", {0.5f, 0.5f}, {-390, 33}, {190, 152}, {1, 1, 1, 1}));
    Object& count = text(cell, "Text Count", "", {0.5f, 0.5f}, {-390, -110}, {200, 70},
                         kSmallestText, palette::kGold);
    count.setActive(false);  // shown for what can be owned
    Object& title = text(cell, "Text Name", "", {0.5f, 0.5f}, {105, 105}, {770, 70}, 54,
                         palette::kWhite, TextAlign::MiddleLeft);
    Object& about = text(cell, "Text Description", "", {0.5f, 0.5f}, {105, 13}, {770, 118},
                         kSmallestText, kDescription, TextAlign::MiddleLeft);
    Object& currency = noTaps(
        image(cell, "Icon Currency", {0.5f, 0.5f}, {-240, -98}, {70, 70}, kCoinGold, "coin"));
    Object& price = text(cell, "Text Price", "", {0.5f, 0.5f}, {-35, -98}, {320, 90}, 52,
                         palette::kGold, TextAlign::MiddleLeft);
    Object& buy = buyButton(engine, cell);

    auto& shop = cell.addComponent<CellShop>();
    shop.Icon = icon.getComponent<Image>();
    shop.ImageCoin_or_dollars = currency.getComponent<Image>();
    shop.textName = title.getComponent<Text>();
    shop.textDescription = about.getComponent<Text>();
    shop.price = price.getComponent<Text>();
    shop.Number_locomotives_wagons = count.getComponent<Text>();
    shop.ButtonBuy = buy;
    return cell;
}

Object& headerTemplate(Engine& engine) {
    const std::string name = "Header Shop";
    if (Object* existing = engine.templates().get(name)) return *existing;
    Object& header = engine.templates().add(name);
    header.addComponent<RectTransform>().place({0.5f, 1}, {0, kHeaderY}, kHeaderSize);
    text(header, "Text Header", "", {0.5f, 0}, {0, 50}, {960, 100}, 66, palette::kGold);
    return header;
}

ControllerCells::Cell modelEntry(const ModelEntry& m) {
    ControllerCells::Cell c;
    c.NameIcon = m.name;
    c.Description = m.description;
    // The same picture as the depot's, in the colour the shop sells it in.
    c.pictureName = modelPictureName(m.productId);
    c.sprite = "round";  // stands in should the picture be missing
    c.priceOne = static_cast<float>(m.price);
    c.priceTwo = static_cast<float>(m.priceSecond);
    c.ID_product = m.productId;
    c.level = m.levelNeeded;
    c.product_Type = Type::Wagon_Locomotive;
    return c;
}

// The catalogue as the shop lists it, from the one set of designer data.
void fillCatalogue(ControllerCells& cells) {
    cells.spritesCoins = "coin";
    cells.spriteLock = "lock";
    cells.spriteVideo = "video";
    cells.soriteQuestion = "question";
    for (const CoinOffer& o : shopCoinOffers()) {
        ControllerCells::Cell c;
        c.NameIcon = o.name;
        c.Description = o.description;
        c.sprite = "coin";
        c.spriteTint = kCoinGold;
        c.watchingADS = true;
        c.ID_product = o.id;
        c.PlusNumCoins = o.coins;
        c.level = o.levelNeeded;
        c.product_Type = Type::WatchingADS;
        cells.cell_coins.push_back(c);
    }
    for (const MapOffer& m : shopMaps()) {
        ControllerCells::Cell c;
        c.NameIcon = m.name;
        c.Description = m.description;
        c.sprite = "panel";
        c.spriteTint = kMapGreen;
        c.priceOne = c.priceTwo = static_cast<float>(m.price);
        c.ID_product = m.id;
        c.level = m.levelNeeded;
        c.owned = m.owned;
        c.product_Type = Type::Maps;
        cells.cell_maps.push_back(c);
    }
    for (const ModelEntry& m : catalogueModels())
        (m.element == LW::Locomotive ? cells.cell_locomotives : cells.cell_wagons)
            .push_back(modelEntry(m));
}

void addBalance(Object& ui, Scene& scene) {
    auto& money = scene.create("Controller Money").addComponent<ControllerMoney>();
    // Right of the title, which stands left in the banner.
    money.text_Money = coinBalance(ui, -20, kBannerHeight / 2,
                                   {.fontSize = 50, .color = palette::kGold, .coinSprite = "coin"})
                           .getComponent<Text>();
}

// The list lies on a canvas below the banner's, so the banner covers what scrolls under it.
ScrollingShop& addList(Engine& engine, Scene& scene) {
    Object& ui = canvas(scene, "Canvas Shop List", -10);
    noTaps(image(ui, "Backdrop", {0.5f, 0.5f}, {0, 0}, {1080, 1920}, palette::kBackdrop, ""))
        .getComponent<RectTransform>()
        ->stretch();
    Object& view = image(ui, "Scroll Shop", {0.5f, 0.5f}, {0, 0}, {1080, 1700}, {0, 0, 0, 0}, "");
    view.getComponent<RectTransform>()->stretch({0, 0}, {0, -kBannerHeight});
    auto& scroll = view.addComponent<ScrollView>();
    scroll.horizontal = false;
    scroll.vertical = true;
    scroll.inertia = false;  // on while a drag lasts and after it, off at the ends
    scroll.movement = ScrollView::Movement::Elastic;
    Object& content = view.createChild("Content");
    auto& rect = content.addComponent<RectTransform>();
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.offsetMin = {0, 0};
    rect.offsetMax = {0, 0};
    scroll.content = rect;
    auto& list = content.addComponent<ScrollingShop>();
    list.panOffset = kCellSpacing;
    list.transitionOffset = kHeaderShift;
    list.snapSpeed = 10;
    list.Name_Space_Panels.assign(std::begin(kSectionTitles), std::end(kSectionTitles));
    list.panPrefab = cellTemplate(engine);
    list.transitionPrefab = headerTemplate(engine);
    list.scrollRect = scroll;
    return list;
}

}  // namespace

void buildShopScene(Engine& engine, Scene& scene, const GameConfig&) {
    Object& ui = backSceneFrame(engine, scene, "Shop", {0, 6, -14}, false);
    addBalance(ui, scene);
    ScrollingShop& list = addList(engine, scene);
    // Created after the list so that the list's cells exist when the catalogue is applied.
    auto& cells = scene.create("Controller Cells").addComponent<ControllerCells>();
    fillCatalogue(cells);
    list.ControllerCellsScript = cells;
    // Refusals for a full depot stand in the middle of the screen, on their plate.
    Object& buyer = panel(ui, "Managing Purchases", {0.5f, 0.5f}, {0, 0}, {10, 10});
    auto& purchases = buyer.addComponent<ManagingPurchases>();
    purchases.SuccessBuy = oneShotSoundTemplate(engine, ClipId::Purchase);
    purchases.BonusCoinsSound = oneShotSoundTemplate(engine, ClipId::Coin);
    purchases.SoundErrorBuyCoinsADS = oneShotSoundTemplate(engine, ClipId::Error);
}

}  // namespace rs
