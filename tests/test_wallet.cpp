// The coin wallet: plain and run operations, the floating change text and the forced brake.
#include <gtest/gtest.h>

#include "stop_rig.h"

namespace rs {
namespace {

using testing::StopRig;

class WalletTest : public ::testing::Test, public StopRig {
protected:
    void setBalance(int coins) {
        store.setInt("money_all", coins);
        money->CheckText();
    }
    int balance() { return store.getInt("money_all"); }
    int soundsAlive() {
        return engine.scene().count("Sound coin") + engine.scene().count("Sound error");
    }
};

TEST_F(WalletTest, PurchasesNeedTheWholePriceAndTakeItTruncated) {
    struct Case {
        int balance;
        float price;
        bool affordable;
        int after;
    };
    const Case cases[] = {
        {200, 200, true, 0},    {199, 200, false, 199}, {100, 99.5f, true, 1},
        {99, 99.5f, false, 99}, {0, 0, true, 0},        {5, -3, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.price));
        setBalance(c.balance);
        EXPECT_EQ(money->check_Purchase(c.price), c.affordable);
        EXPECT_EQ(balance(), c.balance);  // asking changes nothing
        money->MinusCoins(c.price);
        EXPECT_EQ(balance(), c.after);
        EXPECT_EQ(balanceText->text, std::to_string(c.after));
    }
    money->PlusCoins(7);
    EXPECT_EQ(balance(), 15);
    EXPECT_EQ(balanceText->text, "15");
}

TEST_F(WalletTest, ARunGainIsStoredAtOnceAndShownWhenItsTextHasFloated) {
    setBalance(10);
    money->PlusCoinsGame(5);
    EXPECT_EQ(balance(), 15);
    EXPECT_EQ(balanceText->text, "10");
    EXPECT_TRUE(changeText->object().activeSelf());
    EXPECT_EQ(changeText->text, "+5");
    EXPECT_EQ(changeText->color, ControllerMoney::kPlusColor);
    EXPECT_EQ(soundsAlive(), 1);
    wait(0.9);
    EXPECT_EQ(balanceText->text, "10");
    wait(0.2);
    EXPECT_EQ(balanceText->text, "15");
    EXPECT_FALSE(changeText->object().activeSelf());
}

TEST_F(WalletTest, ARunChargeBeyondTheWalletEmptiesItAndBrakes) {
    setBalance(25);
    ASSERT_FALSE(DorVorn::Dor_Vorn);
    money->MinusCoinsGame(40);
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(DorVorn::Dor_Vorn);
    EXPECT_TRUE(map->Dor_vorn);
    EXPECT_EQ(changeText->text, "-40");
    EXPECT_EQ(changeText->color, ControllerMoney::kMinusColor);
}

TEST_F(WalletTest, ACoveredRunChargeTakesTheCoinsWithoutBraking) {
    setBalance(25);
    money->MinusCoinsGame(4);
    EXPECT_EQ(balance(), 21);
    EXPECT_FALSE(DorVorn::Dor_Vorn);
}

TEST_F(WalletTest, WithSoundOffTheRunOperationsMakeNoSoundButDoTheRest) {
    store.setString("Sound", "Off");
    setBalance(10);
    money->PlusCoinsGame(3);
    money->MinusCoinsGame(2);
    EXPECT_EQ(soundsAlive(), 0);
    EXPECT_EQ(balance(), 11);
    EXPECT_EQ(changeText->text, "-2");
}

TEST_F(WalletTest, OneShotSoundsRemoveThemselvesAfterTheirClip) {
    money->PlusCoinsGame(1);
    frames(1);
    EXPECT_EQ(soundsAlive(), 1);
    wait(0.5);
    EXPECT_EQ(soundsAlive(), 0);
}

}  // namespace
}  // namespace rs
