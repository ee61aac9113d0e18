// The shop's purchases: locomotives and wagons for coins, coins for a rewarded video.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"
#include "shop/controller_cells.h"

namespace rs {

class ControllerMoney;
class ErrorsAllScene;

class ManagingPurchases : public ComponentOf<ManagingPurchases> {
public:
    static constexpr std::string_view kTypeName = "ManagingPurchases";
    using product_type = ControllerCells::product_type;
    // A click this soon after the last one on the same product is the same tap bouncing, or a
    // burst of taps on it.
    static constexpr double kPurchaseGapSeconds = 0.4;

    Ref<Object> SuccessBuy;             // a coin purchase went through
    Ref<Object> BonusCoinsSound;        // a video's coins were granted
    Ref<Object> SoundErrorBuyCoinsADS;  // no video could be loaded

    void start() override;
    void Buy_Product(product_type product, int ID_Cell, int PlusNum, float Price,
                     const std::string& ID_Product, Vec3 posbutton);

    // A rewarded video has been asked for and has not closed yet.
    bool videoUnderWay() const { return videoUnderWay_; }
    // How many locomotives and wagons the player owns: the sum of the catalogue's counts.
    int ownedInAll() const;

    void fields(FieldVisitor& v) override;

private:
    void buyWithCoins(Object& cell, float Price, Vec3 posbutton);
    void watchVideoForCoins(int PlusNum, Vec3 posbutton);
    void videoClosed(int PlusNum, bool finished);
    // The scene is fading out towards another one.
    bool leaving() const;

    Ref<ControllerCells> ControllerCellsScript;
    Ref<ControllerMoney> ControllerMoneyScript;
    Ref<ErrorsAllScene> ErrorMes;
    bool videoUnderWay_ = false;
    double lastTapAt_ = -1e9;
    std::string lastTapId_;
};

}  // namespace rs
