// Buying in the real shop: coin purchases and their refusals in the order the player is told,
// the price shown always being the price charged, coins for a video, and damaged saves.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/random.h"
#include "scenes/catalogue.h"
#include "shop_rig.h"

namespace rs {
namespace {

using testing::ShopRig;

// Buys from a running shop by tapping its buttons, then compares the save, the labels, the log
// lines, the sounds and the floating error texts with what the purchase or refusal should leave.
// The tests write their coins, counts and level to the store before open(), and switch ad faults
// on after it. Where log lines matter, a mark taken just before the tap makes logSince() return
// what the tap caused and not what opening the shop wrote. Waits between taps carry meaning too,
// because a second tap on the same button that comes too soon buys nothing.
class PurchaseTest : public ::testing::Test, public ShopRig {};

// One tap on a buy button, from a save that the case sets up.
struct BuyCase {
    const char* what;
    const char* product;
    int coins;
    int owned;       // of the product
    // Written as the saved total, so it has to agree with the single counts: at most 6 more than 3
    // plus owned, which is all that the three filler models can hold.
    int ownedInAll;  // copies of every product; the first-run counts make 3, more are added
    int cells;       // "NumberCells"
    int level;
    // Expected:
    int coinsAfter;
    int ownedAfter;
    const char* shown;  // the floating error text, or "" for none
    // Compared whole and in order, so an extra line fails the case just as a missing one does.
    std::vector<std::string> log;
};

class BuyTest : public ::testing::TestWithParam<BuyCase>, public ShopRig {};

TEST_P(BuyTest, OneTap) {
    const BuyCase& c = GetParam();
    store.setInt(keys::kMoney, c.coins);
    store.setInt(c.product, c.owned);
    // The rest of the depot: copies of models the case does not tap.
    int more = c.ownedInAll - 3 - c.owned;
    for (const char* other : {"WF3", "WF4", "LF2R"}) {
        int copies = std::min(2, more);
        if (copies > 0) store.setInt(other, copies);
        more -= copies;
    }
    ASSERT_LE(more, 0);
    store.setInt(keys::kOwnedCount, c.ownedInAll);
    store.setInt(keys::kNumberCells, c.cells);
    store.setInt(keys::kLevelPlayer, c.level);
    open();
    int n = indexOf(c.product);
    ASSERT_GE(n, 0);
    std::size_t mark = capture.lines.size();
    ASSERT_TRUE(tapBuy(n));
    EXPECT_EQ(logSince(mark), c.log);
    EXPECT_EQ(store.getInt(keys::kMoney), c.coinsAfter);
    EXPECT_EQ(balanceLabel(), std::to_string(std::max(0, c.coinsAfter)));
    EXPECT_EQ(store.getInt(c.product), c.ownedAfter);
    bool bought = c.ownedAfter != c.owned;
    EXPECT_EQ(store.getInt(keys::kOwnedCount), bought ? c.ownedInAll + 1 : c.ownedInAll);
    EXPECT_EQ(sounds(ClipId::Purchase), bought ? 1 : 0);
    std::vector<std::string> shown = errorTexts();
    if (*c.shown) {
        EXPECT_EQ(shown, std::vector<std::string>{c.shown});
    } else {
        EXPECT_TRUE(shown.empty()) << shown.front();
    }
    if (bought) {
        // The cell now shows what the next copy costs and how many are owned; the second copy
        // leaves nothing to pay for.
        EXPECT_EQ(countLabel(n), c.ownedAfter == 2 ? "max" : "x1");
        EXPECT_EQ(priceLabel(n), c.ownedAfter == 2 ? "" : priceText(shop(n).PriceProductTwo));
        EXPECT_EQ(shop(n).ImageCoin_or_dollars->object().activeSelf(), c.ownedAfter < 2);
        EXPECT_EQ(buyButton(n).activeSelf(), c.ownedAfter < 2) << "gone as the purchase is made";
    }
}

// In order: product found, the price charged, the product type, and "you bought n
// wagon/locomotive". The n is a literal letter in the logged text, not a number to fill in.
const std::vector<std::string> kBought = {"Товар найден", "250", "Wagon_Locomotive",
                                          "Вы купили n вагон/локомотив"};
const std::vector<std::string> kBoughtSecond = {"Товар найден", "300", "Wagon_Locomotive",
                                                "Вы купили n вагон/локомотив"};

// Several cases sit in pairs on either side of a limit: 250 coins buy at a price of 250 and 249 do
// not; 5 copies in 6 cells leave room for one more and 6 do not. The logs also fix the order of
// the checks: a locked product is refused before it is logged as found, and the coins are read
// after the type is logged, which is where the warning about -50 appears.
INSTANTIATE_TEST_SUITE_P(
    Purchases, BuyTest,
    ::testing::Values(
        BuyCase{"first copy", "WF1R", 1000, 0, 3, 6, 0, 750, 1, "", kBought},
        BuyCase{"second copy at the second price", "WF1R", 1000, 1, 4, 6, 0, 700, 2, "",
                kBoughtSecond},
        BuyCase{"coins exactly the price", "WF1R", 250, 0, 3, 6, 0, 0, 1, "", kBought},
        BuyCase{"the last free cell", "WF1R", 1000, 0, 5, 6, 0, 750, 1, "", kBought},
        BuyCase{"a free copy",
                "LF0B",
                0,
                0,
                2,
                6,
                0,
                0,
                1,
                "",
                {"Товар найден", "0", "Wagon_Locomotive", "Вы купили n вагон/локомотив"}},
        BuyCase{"one coin short",
                "WF1R",
                249,
                0,
                3,
                6,
                0,
                249,
                0,
                "NEED COINS",
                {"Товар найден", "250", "Wagon_Locomotive", "Недостаточно денег"}},
        BuyCase{"depot full",
                "WF1R",
                1000,
                0,
                6,
                6,
                0,
                1000,
                0,
                "NEED 3 LEVEL PLATFORMS",
                {"Товар найден", "250", "Wagon_Locomotive", "Недостаточно ячеек"}},
        // Coins are told about first, whether or not the depot is full.
        BuyCase{"depot full and short of coins",
                "WF1R",
                10,
                0,
                6,
                6,
                0,
                10,
                0,
                "NEED COINS",
                {"Товар найден", "250", "Wagon_Locomotive", "Недостаточно денег"}},
        BuyCase{"locked",
                "LF1O",
                5000,
                0,
                3,
                6,
                1,
                5000,
                0,
                "NEED 2 LEVEL",
                {"НУЖЕН 2 УРОВЕНЬ. Сейчас: 1 уровень"}},
        BuyCase{"negative coins",
                "WF1R",
                -50,
                0,
                3,
                6,
                0,
                -50,
                0,
                "NEED COINS",
                {"Товар найден", "250", "Wagon_Locomotive",
                 "The save holds -50 for 'money_all', outside 0..2147483647; read as 0",
                 "Недостаточно денег"}}),
    [](const auto& p) { return testing::caseName(p.param.what); });

// The refusal of a product owned twice comes before any coin check; its button is gone by then,
// so the click is made directly.
TEST_F(PurchaseTest, AProductOwnedTwiceIsRefusedWithASoundBeforeAnyCoinCheck) {
    // With no coins at all, a coin check that ran first would show itself as "NEED COINS" and a
    // different log.
    store.setInt(keys::kMoney, 0);
    store.setInt("WF1R", 2);
    open();
    int n = indexOf("WF1R");
    std::size_t mark = capture.lines.size();
    button(n).click();
    // The single line says that this product is at its maximum. No "found" line and no price come
    // before it, so the refusal ends the click early.
    EXPECT_EQ(logSince(mark), std::vector<std::string>{"Ошибка данного продукта максимум"});
    EXPECT_EQ(sounds(ClipId::Error), 1);
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_EQ(store.getInt("WF1R"), 2);
}

// With the sound switched off the shop says nothing, and still sells.
TEST_F(PurchaseTest, WithTheSoundOffAPurchaseAndItsPressesMakeNoSound) {
    store.setString(keys::kSound, "Off");
    store.setInt(keys::kMoney, 1000);
    open();
    int n = indexOf("WF1R");
    ASSERT_TRUE(tapBuy(n));
    EXPECT_EQ(store.getInt("WF1R"), 1);
    for (ClipId clip : {ClipId::Click, ClipId::Purchase, ClipId::Error, ClipId::Coin})
        EXPECT_EQ(sounds(clip), 0) << clipName(clip);
}

// A map gets as far as the log of its price and type, and then nothing is charged or counted. Its
// cell shows no buy button, hence the direct click.
TEST_F(PurchaseTest, AMapIsFoundButNotSold) {
    store.setInt(keys::kMoney, 5000);
    open();
    int n = indexOf("MapMeadow");
    std::size_t mark = capture.lines.size();
    button(n).click();
    EXPECT_EQ(logSince(mark), (std::vector<std::string>{"Товар найден", "0", "Maps"}));
    EXPECT_EQ(store.getInt(keys::kMoney), 5000);
    EXPECT_EQ(store.getInt("MapMeadow"), 0);
}

// The price on the cell is the price of the next click, copy after copy.
TEST_F(PurchaseTest, EachPurchaseChargesThePriceShownAndShowsTheNext) {
    store.setInt(keys::kMoney, 2000);
    store.setInt(keys::kLevelPlayer, 2);
    open();
    int n = indexOf("LF1O");
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy);
        std::string shown = priceLabel(n);
        int before = store.getInt(keys::kMoney);
        ASSERT_TRUE(tapBuy(n));
        EXPECT_EQ(std::to_string(before - store.getInt(keys::kMoney)), shown);
        EXPECT_EQ(balanceLabel(), std::to_string(store.getInt(keys::kMoney)));
        wait(0.5);
    }
    EXPECT_EQ(store.getInt(keys::kMoney), 2000 - 450 - 560);
    EXPECT_EQ(countLabel(n), "max");
    EXPECT_FALSE(buyButton(n).activeSelf());
    EXPECT_EQ(store.getInt(keys::kOwnedCount), 5);
}

// A finger that bounces, two taps in a row, or a burst of taps each within a moment of the one
// before, buy one copy at any frame rate, however long the burst lasts: the guard counts from the
// last tap, not from the purchase.
TEST_F(PurchaseTest, QuickTapsBuyOneCopy) {
    struct Burst {
        const char* what;
        int taps;      // after the first
        double apart;  // seconds between them, besides the tap's own two frames
    };
    const Burst bursts[] = {{"a double tap", 1, 0}, {"a burst of seven taps", 6, 0.25}};
    for (const Burst& burst : bursts) {
        for (double rate : {30.0, 60.0, 144.0}) {
            SCOPED_TRACE(::testing::Message() << burst.what << " at " << rate);
            store.setInt(keys::kMoney, 1000);
            store.setInt("WF1R", 0);
            store.setInt(keys::kOwnedCount, 3);
            open(rate);
            int n = indexOf("WF1R");
            ASSERT_TRUE(tapBuy(n));
            for (int i = 0; i < burst.taps; ++i) {
                wait(burst.apart);
                tap(buyButton(n));  // the button hides once two copies are owned
            }
            EXPECT_EQ(store.getInt("WF1R"), 1);
            EXPECT_EQ(store.getInt(keys::kMoney), 750);
            // A deliberate tap a moment after the last one buys the second copy.
            wait(0.5);
            ASSERT_TRUE(tap(buyButton(n)));
            EXPECT_EQ(store.getInt("WF1R"), 2);
            EXPECT_EQ(store.getInt(keys::kMoney), 450);
        }
    }
}

// Two different products tapped one right after the other are two purchases.
TEST_F(PurchaseTest, TwoProductsTappedInQuickSuccessionAreBothBought) {
    for (double rate : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(rate);
        store.setInt(keys::kMoney, 1000);
        store.setInt("WF1R", 0);
        store.setInt("WF0", 0);
        // The total is lowered to match the two counts just set to 0.
        store.setInt(keys::kOwnedCount, 1);
        open(rate);
        int boxcar = indexOf("WF1R"), coach = indexOf("WF0");
        // Scrolls once, before either tap. Bringing the second button into view between the taps
        // would take time and spoil the quick succession, so both buttons must be within reach
        // from here.
        bringIntoView(boxcar);
        ASSERT_TRUE(tap(buyButton(boxcar)));
        ASSERT_TRUE(tap(buyButton(coach)));
        EXPECT_EQ(store.getInt("WF1R"), 1);
        EXPECT_EQ(store.getInt("WF0"), 1);
        // The first copy of WF0 is free, so 250 is the whole cost of the two purchases.
        EXPECT_EQ(store.getInt(keys::kMoney), 1000 - 250);
    }
}

// A video offer, by what the ads service answers.
struct VideoCase {
    const char* what;
    const char* faults;
    bool closeEarly;
    int coinsAfter;
    // Also decides whether the test expects a video to have loaded at all: an empty string means
    // it did not.
    const char* result;  // the logged result, or "" when no video was shown
    int errorSounds;
};

class VideoTest : public ::testing::TestWithParam<VideoCase>, public ShopRig {};

TEST_P(VideoTest, GrantsCoinsOnlyForAVideoWatchedToTheEnd) {
    const VideoCase& c = GetParam();
    store.setInt(keys::kMoney, 100);
    open();
    setFaults(c.faults);
    wait(0.5);  // the ads service has been set up
    int n = indexOf("Coins40");
    std::size_t mark = capture.lines.size();
    ASSERT_TRUE(tapBuy(n));
    // Taps while the video loads ask for nothing more.
    ASSERT_TRUE(tap(buyButton(n)));
    ASSERT_TRUE(tap(buyButton(n)));
    wait(1);
    // Taken now because the error text floats for a short while and is gone by the end of the
    // test, where errorTexts() must be empty.
    std::vector<std::string> shownAfterLoading = errorTexts();
    if (c.closeEarly) {
        Object* close = engine.scene().find("Button Close Video");
        ASSERT_NE(close, nullptr);
        wait(1);
        ASSERT_TRUE(tap(*close));
    }
    // Waits out the full length of the video even when it was closed or never loaded, so that a
    // reward paid late would still be noticed.
    wait(OfflineAdsService::kVideoSeconds + 1);
    EXPECT_EQ(store.getInt(keys::kMoney), c.coinsAfter);
    EXPECT_EQ(balanceLabel(), std::to_string(c.coinsAfter));
    EXPECT_FALSE(buyer->videoUnderWay());
    std::vector<std::string> lines = logSince(mark);
    auto count = [&](const std::string& prefix) {
        // rfind with position 0 matches at the start of the line alone, which makes this a test
        // for a prefix.
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("WatchingADS"), 3) << "every tap reached the purchase";
    // Compares the first character with the terminator: "" gives false, "Finished" gives true.
    bool loaded = *c.result != 0;
    EXPECT_EQ(count("RewardedAds loaded"), loaded ? 1 : 0);
    EXPECT_EQ(count("Failed to load RewardedAds: "), loaded ? 0 : 1);
    if (loaded) {
        EXPECT_EQ(count(std::string("Ads finished with result: ") + c.result), 1);
    }
    EXPECT_EQ(count("Ads finished with result: "), loaded ? 1 : 0);
    // A video the player closed needs no word; one that could not be had says so, once.
    EXPECT_TRUE(errorTexts().empty());
    EXPECT_EQ(shownAfterLoading,
              loaded ? std::vector<std::string>{} : std::vector<std::string>{"NO VIDEO NOW"});
}

// Starts from the first-run coins instead of 100, so coinsAfter serves here just to tell whether a
// reward is due.
TEST_P(VideoTest, SoundsForTheRewardOrTheMissingVideo) {
    const VideoCase& c = GetParam();
    open();
    setFaults(c.faults);
    wait(0.5);
    ASSERT_TRUE(tapBuy(indexOf("Coins40")));
    // sounds() stops counting a clip once it has ended, so the highest number seen over the frames
    // is kept. Reading it once at the end would miss a sound already over.
    int coinSounds = 0, errorSounds = 0;
    for (int i = 0; i < 60 * 8; ++i) {
        // The close button is tried on frame 90 and on no other. If the video were not up by then
        // it would play to its end, and the coin sound would fail the case.
        if (c.closeEarly && engine.scene().find("Button Close Video") && i == 90) {
            ASSERT_TRUE(tap(*engine.scene().find("Button Close Video")));
        }
        frames(1);
        coinSounds = std::max(coinSounds, sounds(ClipId::Coin));
        errorSounds = std::max(errorSounds, sounds(ClipId::Error));
    }
    EXPECT_EQ(coinSounds, c.coinsAfter > 100 ? 1 : 0);
    EXPECT_EQ(errorSounds, c.errorSounds);
}

INSTANTIATE_TEST_SUITE_P(
    Results, VideoTest,
    ::testing::Values(VideoCase{"Finished", "none", false, 140, "Finished", 0},
                      VideoCase{"Skipped", "ad-skipped", false, 100, "Skipped", 0},
                      VideoCase{"ClosedEarly", "none", true, 100, "Skipped", 0},
                      VideoCase{"Failed", "ad-fails", false, 100, "Failed", 0},
                      VideoCase{"NotLoaded", "ad-load-fails", false, 100, "", 1}),
    [](const auto& p) { return testing::caseName(p.param.what); });

TEST_F(PurchaseTest, ALockedVideoOfferIsRefusedWithItsLevel) {
    open();
    wait(0.5);
    ASSERT_TRUE(tapBuy(indexOf("Coins100")));
    EXPECT_EQ(errorTexts(), std::vector<std::string>{"NEED 4 LEVEL"});
    // Longer than a video takes to load, so one requested by mistake would be on screen by now.
    wait(2);
    EXPECT_FALSE(buyer->videoUnderWay());
    EXPECT_EQ(engine.scene().find("Rewarded Video"), nullptr);
}

TEST_F(PurchaseTest, LeavingTheShopWhileTheVideoLoadsShowsNoVideo) {
    open();
    wait(0.5);
    ASSERT_TRUE(tapBuy(indexOf("Coins40")));
    // Leaves while the video is still loading. The load is allowed to finish, as the log shows,
    // but its result must not open a screen over the menu or pay any coins.
    ASSERT_TRUE(tap(*engine.scene().find("Button Back")));
    wait(2);
    EXPECT_EQ(engine.scene().name(), "Menu");
    EXPECT_EQ(services.ads.screen(), nullptr);
    EXPECT_EQ(store.getInt(keys::kMoney), 200);
    EXPECT_TRUE(capture.contains("RewardedAds loaded"));
}

TEST_F(PurchaseTest, AVideoRewardSaturatesAtTheTopOfTheWallet) {
    // Only 10 of the 40 coins fit. Plain addition would overflow the int, so the balance has to
    // stop at INT_MAX.
    store.setInt(keys::kMoney, INT_MAX - 10);
    open();
    wait(0.5);
    ASSERT_TRUE(tapBuy(indexOf("Coins40")));
    wait(OfflineAdsService::kVideoSeconds + 2);
    EXPECT_EQ(store.getInt(keys::kMoney), INT_MAX);
}

// A damaged or hand-edited save, and then a long run of taps on every buy button: whatever the
// save held, no purchase leaves the record broken.
struct DamageCase {
    const char* what;
    std::vector<std::pair<std::string, int>> values;
};

class DamagedSaveTest : public ::testing::TestWithParam<DamageCase>, public ShopRig {};

TEST_P(DamagedSaveTest, NoPurchaseBreaksTheRecord) {
    // Comes before the case's own values so that they can replace it: NegativeCoins ends up with
    // -500, the other cases with plenty to spend.
    store.setInt(keys::kMoney, 100000);
    for (const auto& [key, value] : GetParam().values) store.setInt(key, value);
    const int startCoins = store.getInt(keys::kMoney);
    open();
    int cells = store.getInt(keys::kNumberCells);
    auto counts = [&] {
        std::vector<int> out;
        for (const ModelEntry& m : catalogueModels()) out.push_back(store.getInt(m.productId));
        return out;
    };
    // Read after open(), so a count that changed while the shop was being opened is not taken for
    // a purchase.
    const std::vector<int> before = counts();
    // A fixed seed gives the same run of taps every time, so a failure can be repeated.
    Random random(11);
    for (int i = 0; i < 60; ++i) {
        int n = random.range(0, cellCount());
        if (!buyButton(n).activeInHierarchy()) continue;
        tapBuy(n);
        // Spaces the taps out so that two in a row on one product are two purchases and not a
        // bounce.
        wait(0.5);
    }
    const std::vector<int> after = counts();
    int sum = 0;
    bool bought = false;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) {
            // A count that no purchase touched may still be damaged and enters the sum as the shop
            // reads it: 7 as 2, -5 as 0. A count that did change must itself lie in 1 to 2.
            sum += std::clamp(after[i], 0, 2);
            continue;
        }
        bought = true;
        EXPECT_GE(after[i], 1);
        EXPECT_LE(after[i], 2);
        sum += after[i];
    }
    // The floor is 0 for a balance that started positive and the starting value for a negative
    // one: -500 may stay, but must not sink further.
    EXPECT_GE(store.getInt(keys::kMoney), std::min(0, startCoins)) << "never charged into debt";
    // The total is checked after a purchase alone, because the purchase is what sets it right; a
    // save where nothing was bought may keep its wrong total. With no cells, a single purchase
    // would already fail, as the sum would be at least 1.
    if (bought) {
        EXPECT_EQ(store.getInt(keys::kOwnedCount), sum) << "the total agrees with the counts";
        EXPECT_LE(sum, cells);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Saves, DamagedSaveTest,
    ::testing::Values(DamageCase{"CountsAboveTwo", {{"WF0", 7}, {"LF0B", 3}}},
                      DamageCase{"NegativeCounts", {{"WF0", -2}, {"WF1R", -5}, {"LF0B", INT_MIN}}},
                      DamageCase{"TotalTooHigh", {{keys::kOwnedCount.data(), 40}}},
                      DamageCase{"TotalTooLow", {{keys::kOwnedCount.data(), -3}}},
                      DamageCase{"TotalAtTheIntLimit", {{keys::kOwnedCount.data(), INT_MAX}}},
                      DamageCase{"NegativeCoins", {{keys::kMoney.data(), -500}}},
                      DamageCase{"LevelFarAboveTheTable", {{keys::kLevelPlayer.data(), INT_MAX}}},
                      DamageCase{"NegativeLevel", {{keys::kLevelPlayer.data(), -7}}},
                      DamageCase{"NoCells", {{keys::kNumberCells.data(), 0}}},
                      DamageCase{
                          "CellsAtTheIntLimit",
                          {{keys::kNumberCells.data(), INT_MAX}, {keys::kLevelPlayer.data(), 30}}}),
    [](const auto& p) { return testing::caseName(p.param.what); });

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// A full depot shows on every model the player could buy, before any tap: grey, NO ROOM, and
// where room comes from; the tap still refuses as before. Room shows again as soon as it comes.
class NoRoomTest : public ::testing::Test, public ShopRig {
protected:
    std::string caption(int n) {
        return buyButton(n).findChild("Text Buy")->getComponent<Text>()->text;
    }
    std::string description(int n) { return shop(n).textDescription->text; }
};

TEST_F(NoRoomTest, AFullDepotGreysTheModelsAndSaysWhereRoomComesFrom) {
    store.setInt(keys::kMoney, 5000);
    store.setInt(keys::kLevelPlayer, 2);
    // Six owned in all with the starting three: the first depot is full.
    for (const char* id : {"WF1R", "WF2G", "WF3"}) store.setInt(id, 1);
    store.setInt(keys::kOwnedCount, 6);
    open();
    int boxcar = indexOf("WF1R"), workhorse = indexOf("LF1O"), tanker = indexOf("WF2G");
    const std::string usual = findModel("LF1")->description;
    frames(1);
    for (int n : {boxcar, workhorse}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(caption(n), "NO ROOM");
        EXPECT_EQ(description(n), "Depot full. Upgrade the station to step 3 for 15 cells.");
        EXPECT_EQ(buyButton(n).getComponent<Image>()->color, button(n).InputColorLocked);
    }
    EXPECT_NE(caption(tanker), "NO ROOM") << "a locked cell keeps its level's message";
    std::size_t mark = capture.lines.size();
    ASSERT_TRUE(tapBuy(workhorse));
    EXPECT_EQ(errorTexts(), std::vector<std::string>{"NEED 3 LEVEL PLATFORMS"});
    EXPECT_EQ(logSince(mark).back(), "Недостаточно ячеек");
    EXPECT_EQ(store.getInt(keys::kMoney), 5000);

    // The station's third step: fifteen cells, and the cells are for sale again.
    store.setInt(keys::kNumberCells, 15);
    frames(1);
    EXPECT_EQ(caption(workhorse), "GET");
    EXPECT_EQ(description(workhorse), usual);
    wait(0.5);
    ASSERT_TRUE(tapBuy(workhorse));
    EXPECT_EQ(store.getInt("LF1O"), 1);
}

TEST_F(NoRoomTest, AtTheLargestDepotTheHintSaysSo) {
    store.setInt(keys::kMoney, 5000);
    store.setInt(keys::kNumberCells, 15);
    for (const char* id : {"LF0B", "LF1O", "LF2R", "LF3B", "WF2G", "WF3"}) store.setInt(id, 2);
    store.setInt("WF1R", 1);
    store.setInt(keys::kOwnedCount, 15);
    open();
    frames(1);
    int boxcar = indexOf("WF1R");
    EXPECT_EQ(caption(boxcar), "NO ROOM");
    EXPECT_EQ(description(boxcar), "Depot full: all 15 cells are taken.");
}

}  // namespace
}  // namespace rs
