// The coin wallet: plain and run operations, the floating change text and the forced brake.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "stop_rig.h"

namespace rs {
namespace {

using testing::StopRig;

// Exercises the coin wallet on a stop rig and compares the balance saved under "money_all" with
// the text on screen. Plain operations update both at once; run operations save at once, show a
// floating change text with a sound, and refresh the balance text about a second later. A run
// charge larger than the balance also sets the brake flags. The later tests push balances and
// prices to the int limits.
class WalletTest : public ::testing::Test, public StopRig {
protected:
    // Writes to the store directly, past the wallet's own limits, so a test can plant a damaged
    // value; CheckText then brings the shown text in line.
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
    // The check compares the full price, but the charge drops the fraction: 100 coins cover 99.5
    // and pay 99, leaving 1, while 99 coins are refused. A price of -3 is affordable and adds 3.
    const Case cases[] = {
        {200, 200, true, 0},    {199, 200, false, 199}, {100, 99.5f, true, 1},
        {99, 99.5f, false, 99}, {0, 0, true, 0},        {5, -3, true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.balance) + " - " + std::to_string(c.price));
        setBalance(c.balance);
        EXPECT_EQ(money->check_Purchase(c.price), c.affordable);
        EXPECT_EQ(balance(), c.balance);  // asking changes nothing
        // Called for the refused rows too, so MinusCoins must itself leave the balance alone when
        // the price is not covered.
        money->MinusCoins(c.price);
        EXPECT_EQ(balance(), c.after);
        EXPECT_EQ(balanceText->text, std::to_string(c.after));
    }
    // Continues from the last row's 8 coins.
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
    // The flag is static, so it must be seen clear first for the check after the charge to mean
    // anything.
    ASSERT_FALSE(DorVorn::Dor_Vorn);
    money->MinusCoinsGame(40);
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(DorVorn::Dor_Vorn);
    EXPECT_TRUE(map->Dor_vorn);
    // Shows the amount charged, not the 25 coins actually taken.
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
    // The later charge replaces the "+3" of the gain.
    EXPECT_EQ(changeText->text, "-2");
}

TEST_F(WalletTest, OneShotSoundsRemoveThemselvesAfterTheirClip) {
    money->PlusCoinsGame(1);
    frames(1);
    EXPECT_EQ(soundsAlive(), 1);
    wait(0.5);
    EXPECT_EQ(soundsAlive(), 0);
}

// Coins stop at the int limit and at 0 whatever the operation: no wrap round to a negative
// balance or to millions of coins.
TEST_F(WalletTest, TheBalanceSaturatesAtTheIntLimitAndNeverGoesBelowZero) {
    struct Case {
        const char* what;
        int balance;
        std::function<void(ControllerMoney&)> change;
        int after;
    };
    // A price of 3e9 is more than any int balance, so it is refused and the limit stays. INT_MAX
    // as a float rounds up to 2147483648, one above the balance, yet the run charge must still end
    // at exactly 0.
    const Case cases[] = {
        {"gain at the limit", INT_MAX, [](ControllerMoney& m) { m.PlusCoins(1); }, INT_MAX},
        {"big gain near it", INT_MAX - 5, [](ControllerMoney& m) { m.PlusCoins(INT_MAX); },
         INT_MAX},
        {"run gain at the limit", INT_MAX, [](ControllerMoney& m) { m.PlusCoinsGame(7); }, INT_MAX},
        {"refund of a negative price", INT_MAX, [](ControllerMoney& m) { m.MinusCoins(-100.0f); },
         INT_MAX},
        {"price beyond int", INT_MAX, [](ControllerMoney& m) { m.MinusCoins(3e9f); }, INT_MAX},
        {"run charge of the whole limit", INT_MAX,
         [](ControllerMoney& m) { m.MinusCoinsGame(static_cast<float>(INT_MAX)); }, 0},
        {"negative gain", 5, [](ControllerMoney& m) { m.PlusCoins(INT_MIN); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBalance(c.balance);
        c.change(*money);
        EXPECT_EQ(balance(), c.after);
    }
}

TEST_F(WalletTest, ADamagedNegativeBalanceIsLoggedAndReadAsNoCoins) {
    // Drops earlier log lines, so the message looked for below comes from this balance.
    capture.lines.clear();
    setBalance(-50);
    EXPECT_EQ(balanceText->text, "0");
    EXPECT_FALSE(money->check_Purchase(1));
    EXPECT_TRUE(
        capture.contains("The save holds -50 for 'money_all', outside 0..2147483647; read as 0"))
        << ::testing::PrintToString(capture.lines);
    // Adds to the 0 that was read, not to the stored -50, so the result is 3.
    money->PlusCoins(3);
    EXPECT_EQ(balance(), 3);
}

// Each loss doubles the continue price; continuing with videos, a run can lose thirty times.
TEST_F(WalletTest, TheContinuePriceStopsDoublingAtTheIntLimit) {
    std::vector<int> prices;
    for (int loss = 0; loss < 40; ++loss) {
        continueCoin->CheckMinusCoins();
        prices.push_back(continueCoin->price());
    }
    EXPECT_EQ(prices[0], 200);
    // 200 doubled 23 times is 1677721600. The next doubling would give 3355443200, above
    // 2147483647, so from index 24 on the price stays at the limit.
    EXPECT_EQ(prices[23], 200 << 23);
    for (int loss = 24; loss < 40; ++loss) EXPECT_EQ(prices[loss], INT_MAX) << loss;
    // Paying the top price takes the whole limit and no more.
    setBalance(INT_MAX);
    // The cast rounds the price to 2147483648, one more than the wallet can hold, and the check
    // must still accept it.
    ASSERT_TRUE(money->check_Purchase(static_cast<float>(continueCoin->price())));
    money->MinusCoinsGame(static_cast<float>(continueCoin->price()));
    EXPECT_EQ(balance(), 0);
}

}  // namespace
}  // namespace rs
