// Carrying out a purchase: the checks in the order the player is told about them, then the sale.
#include "shop/managing_purchases.h"

#include "core/player_state.h"
#include "menu/sound_button.h"
#include "menu/transition_between_scenes.h"
#include "platform/engine.h"
#include "run/controller_money.h"
#include "shop/cell_shop.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {

// Turns a click on a buy button into a coin sale or a video reward. Buy_Product checks that the
// click matches the cell at the given position, then hands coin products to buyWithCoins and video
// offers to watchVideoForCoins, whose two callbacks lead to videoClosed. Owned counts live in the
// settings store and are read through shopOwnedCount, which bounds damaged values. start finds the
// catalogue, the money and the error text in the scene; a missing one is tested for where it is
// used.
std::string_view productTypeName(ControllerCells::product_type type) {
    switch (type) {
        case ControllerCells::product_type::Wagon_Locomotive:
            return "Wagon_Locomotive";
        case ControllerCells::product_type::WatchingADS:
            return "WatchingADS";
        case ControllerCells::product_type::Maps:
            return "Maps";
    }
    return "";
}

}  // namespace

void ManagingPurchases::start() {
    Scene& scene = engine().scene();
    ErrorMes = scene.findComponent<ErrorsAllScene>();
    ControllerCellsScript = scene.findComponent<ControllerCells>();
    ControllerMoneyScript = scene.findComponent<ControllerMoney>();
}

// Adds up the bounded counts of both sections: locomotives owned 1 and 2 times and a wagon owned
// once make 4. Without a catalogue the sum is 0.
int ManagingPurchases::ownedInAll() const {
    ControllerCells* catalogue = ControllerCellsScript.get();
    if (!catalogue) return 0;
    SettingsStore& store = engine().store();
    int total = 0;
    for (const auto* section : {&catalogue->cell_locomotives, &catalogue->cell_wagons})
        for (const ControllerCells::Cell& entry : *section)
            total += shopOwnedCount(store, entry.ID_product);
    return total;
}

void ManagingPurchases::Buy_Product(product_type product, int ID_Cell, int PlusNum, float Price,
                                    const std::string& ID_Product, Vec3 posbutton) {
    ControllerCells* catalogue = ControllerCellsScript.get();
    if (!catalogue || ID_Cell < 0 || ID_Cell >= static_cast<int>(catalogue->Cells.size())) return;
    Object* cellObject = catalogue->Cells[static_cast<std::size_t>(ID_Cell)].get();
    CellShop* cell = cellObject ? cellObject->getComponent<CellShop>() : nullptr;
    // The type and the ID must both agree with the cell, so a click carrying another product's
    // data ends here. Passing this test also guarantees the CellShop that buyWithCoins
    // dereferences without asking.
    if (!cell || cell->Product_Type() != product || cell->ID_Product() != ID_Product) return;
    engine().log().info(std::string(productTypeName(product)));
    switch (product) {
        case product_type::Wagon_Locomotive:
            buyWithCoins(*cellObject, Price, posbutton);
            break;
        case product_type::WatchingADS:
            watchVideoForCoins(PlusNum, posbutton);
            break;
        // A map is logged above, but nothing is charged or stored for it.
        case product_type::Maps:
            break;
    }
}

void ManagingPurchases::buyWithCoins(Object& cellObject, float Price, Vec3 posbutton) {
    CellShop& cell = *cellObject.getComponent<CellShop>();
    double now = engine().time().time;
    const std::string& id = cell.ID_Product();
    // The same tap bouncing, or a burst of taps however long: each tap holds the next one off, so
    // the burst buys once; another product is a purchase of its own.
    bool burst = id == lastTapId_ && now - lastTapAt_ < kPurchaseGapSeconds;
    lastTapAt_ = now;
    lastTapId_ = id;
    if (burst) return;
    SettingsStore& store = engine().store();
    Log& log = engine().log();
    ControllerMoney* money = ControllerMoneyScript.get();
    int count = shopOwnedCount(store, id);
    // The depot holds one cell per owned copy, so the counts, not the stored total, say how
    // full it is; a purchase writes the total back in agreement with them.
    int owned = ownedInAll();
    bool coins = money && money->check_Purchase(Price);
    bool room = store.getInt(keys::kNumberCells) >= owned + 1;
    if (count <= 1 && coins && room) {
        StoreAction purchase(store);  // the coins, the total and the copy together
        money->MinusCoins(Price);
        log.info("Вы купили n вагон/локомотив");
        playOneShot(engine(), SuccessBuy);
        store.setInt(keys::kOwnedCount, owned + 1);
        store.setInt(id, count + 1);
        cell.RefreshAfterPurchase();
        return;
    }
    if (coins) {
        if (room) return;
        if (ErrorMes)
            ErrorMes->ShowErrorText(interfacePosition(object()), "NEED 3 LEVEL PLATFORMS");
        log.error("Недостаточно ячеек");
        return;
    }
    if (ErrorMes) ErrorMes->ShowErrorText(posbutton, "NEED COINS");
    log.error("Недостаточно денег");
}

bool ManagingPurchases::leaving() const {
    TransitionBetweenScenes* fade = findSceneTransition(engine());
    return fade && fade->direction() == 1;
}

void ManagingPurchases::watchVideoForCoins(int PlusNum, Vec3 posbutton) {
    // One video at a time: a click while one loads or plays asks for nothing more.
    if (videoUnderWay_ || leaving()) return;
    // Raised before the request, so that a callback arriving at once can lower it again; raised
    // afterwards, it would stay up and block later videos.
    videoUnderWay_ = true;
    Ref<ManagingPurchases> self = this;
    Engine* e = &engine();
    e->ads().loadRewardedVideo(
        [e, self, PlusNum, posbutton](bool loaded, const std::string& error) {
            // The component may be gone by the time the answer comes, so it is looked up through
            // the Ref and tested. The engine is held by plain pointer and has to outlive the
            // request.
            ManagingPurchases* buyer = self.get();
            if (!loaded) {
                e->log().info("Failed to load RewardedAds: " + error);
                if (buyer) {
                    buyer->videoUnderWay_ = false;
                    playOneShot(*e, buyer->SoundErrorBuyCoinsADS);
                    if (ErrorsAllScene* errors = buyer->ErrorMes.get())
                        errors->ShowErrorText(posbutton, std::string(kNoVideoText));
                }
                return;
            }
            e->log().info("RewardedAds loaded");
            // The shop is being left: a video now would end in another scene, its reward with it.
            if (!buyer || buyer->leaving()) {
                // No video will follow, so the flag is lowered here; otherwise further clicks
                // would be ignored if this component stayed.
                if (buyer) buyer->videoUnderWay_ = false;
                return;
            }
            e->ads().showRewardedVideo([e, self, PlusNum](AdsService::ShowResult result) {
                // Looked up afresh, because the component can also disappear while the video
                // plays. In that case no coins are granted.
                if (ManagingPurchases* b = self.get())
                    b->videoClosed(PlusNum, result == AdsService::ShowResult::Finished);
                e->log().info("Ads finished with result: " + std::string(showResultName(result)));
            });
        });
}

void ManagingPurchases::videoClosed(int PlusNum, bool finished) {
    videoUnderWay_ = false;
    if (!finished) return;
    StoreAction reward(engine().store());
    if (ControllerMoneyScript) ControllerMoneyScript->PlusCoins(PlusNum);
    playOneShot(engine(), BonusCoinsSound);
}

void ManagingPurchases::fields(FieldVisitor& v) {
    v.field("SuccessBuy", SuccessBuy);
    v.field("BonusCoinsSound", BonusCoinsSound);
    v.field("SoundErrorBuyCoinsADS", SoundErrorBuyCoinsADS);
    v.field("ControllerCellsScript", ControllerCellsScript);
    v.field("ControllerMoneyScript", ControllerMoneyScript);
    v.field("ErrorMes", ErrorMes);
    v.field("videoUnderWay", videoUnderWay_);
}

}  // namespace rs
