// The shop through the real program and its scripted driver: from the menu into the shop, a
// purchase at every price, every refusal, every answer of a video, and a long run of random taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/random.h"
#include "run_binary.h"
#include "scenes/catalogue.h"

namespace rs {
namespace {

using testing::ProgramRun;
using testing::runRailstop;
using testing::scratchDirectory;

// Flicks that carry the list to its bottom (the wagons) or back to its top (coins and maps).
const std::string kToBottom = "drag 270 800 270 100 0.2\ndrag 270 800 270 100 0.2\nwait 3\n";
const std::string kToTop = "drag 270 100 270 800 0.2\ndrag 270 100 270 800 0.2\nwait 3\n";
// From the bottom, up by about a screen: the locomotives.
const std::string kToLocomotives = "drag 270 200 270 900 1.5\nwait 3\n";

// A returning player's save, then the shop entered from the menu (which sets up the ads).
ProgramRun shop(const std::string& save, const std::string& script,
                const std::string& options = "") {
    std::string dir = scratchDirectory();
    // The save's commands run while the menu is up and before the shop is opened, so the shop
    // starts from those values. They are joined straight to the tap command, so a save that isn't
    // empty must end in a newline.
    return runRailstop(
        "--headless --seed 3 --store '" + dir + "/save.db' " + options,
        "wait 0.5\n" + save + "tap \"Button Shop\"\nwait 1.5\nprint scene\n" + script);
}

// Reads the number after the last space of the answer. A missing answer gives -999999, which no
// expected balance or count can equal, so a key that was never printed fails its check instead of
// passing as 0.
int intAnswer(const ProgramRun& run, const std::string& key) {
    std::string line = run.first("int \"" + key + "\" ");
    return line.empty() ? -999999 : std::stoi(line.substr(line.rfind(' ') + 1));
}

// Every "int KEY VALUE" answer for `key`, in order.
std::vector<int> intAnswers(const ProgramRun& run, const std::string& key) {
    std::vector<int> out;
    // The closing quote and the space belong to the prefix: without them a search for WF1 would
    // also pick up the answers for WF1R.
    const std::string prefix = "int \"" + key + "\" ";
    for (const std::string& l : run.lines)
        if (l.rfind(prefix, 0) == 0) out.push_back(std::stoi(l.substr(prefix.size())));
    return out;
}

// The position of a product's cell in the list, counted as the driver counts: top first.
int cellOf(const std::string& productId) {
    // Coin offers and maps fill the first cells, so with 5 of them in total the first locomotive
    // would be cell 5, counting from 0.
    int n = static_cast<int>(shopCoinOffers().size() + shopMaps().size());
    for (LW kind : {LW::Locomotive, LW::Wagon})
        for (const ModelEntry& m : catalogueModels()) {
            // Models of the other kind are skipped without being counted. All locomotives are
            // numbered before the first wagon, whatever order the catalogue mixes them in.
            if (m.element != kind) continue;
            if (m.productId == productId) return n;
            ++n;
        }
    return -1;
}

std::string tapBuy(const std::string& productId) {
    return "tap @ButtonCell#" + std::to_string(cellOf(productId)) + "\n";
}

// The driver's answer to tapBuy, naming the button that took the tap. It has no newline because it
// is compared with one line of output.
std::string hit(const std::string& productId) {
    return "tap \"@ButtonCell#" + std::to_string(cellOf(productId)) + "\" -> \"Button Buy\"";
}

// Buys both copies of every model of a kind and checks each charge against the catalogue.
void buyEveryCopy(LW kind, const std::string& save, const std::string& scroll) {
    // The balance is printed once before any purchase, so the run gives one more answer than there
    // are purchases.
    std::string script = scroll + "print int money_all\n";
    std::vector<int> expected;
    std::vector<std::string> taps;
    int coins = 100000;
    for (const ModelEntry& m : catalogueModels()) {
        if (m.element != kind) continue;
        // LF0B and WF0 start with one copy already owned, so the loop begins at copy 1 for them
        // and only the second price is charged.
        int owned = m.productId == "LF0B" || m.productId == "WF0" ? 1 : 0;
        for (int copy = owned; copy < 2; ++copy) {
            script += tapBuy(m.productId) + "wait 0.5\nprint int money_all\n";
            // The expected balance is carried from one purchase to the next. WF1R costs 250 and
            // then 300, so bought first it would leave 99750 and then 99450.
            coins -= copy == 0 ? m.price : m.priceSecond;
            expected.push_back(coins);
            taps.push_back(hit(m.productId));
        }
    }
    script += "print int number_locomotives_wagons\n";
    int opensAll = 0;
    // The highest level that any model asks for, locomotives and wagons alike, so that no purchase
    // is refused for the player's level.
    for (const ModelEntry& m : catalogueModels()) opensAll = std::max(opensAll, m.levelNeeded);
    auto run = shop("set int money_all 100000\nset int LevelPlayer " + std::to_string(opensAll) +
                        "\nset int NumberCells 15\n" + save,
                    script);
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("scene \"Shop\""));
    for (const std::string& t : taps) EXPECT_TRUE(run.has(t)) << t;
    std::vector<int> balances = intAnswers(run, "money_all");
    // The sizes must agree before the list is taken apart: front() and begin() + 1 need at least
    // one answer.
    ASSERT_EQ(balances.size(), expected.size() + 1);
    EXPECT_EQ(balances.front(), 100000);
    // Comparing the whole list ties each charge to its own purchase. A refused purchase would show
    // as a balance repeated from the step before.
    EXPECT_EQ(std::vector<int>(balances.begin() + 1, balances.end()), expected);
    // The count starts at 2, as both callers save it, and grows by one for each copy bought.
    EXPECT_EQ(intAnswer(run, "number_locomotives_wagons"), 2 + static_cast<int>(expected.size()));
}

TEST(ShopScriptTest, EveryWagonSellsAtItsFirstAndSecondPrice) {
    buyEveryCopy(LW::Wagon, "set int WF0 1\nset int number_locomotives_wagons 2\n", kToBottom);
}

TEST(ShopScriptTest, EveryLocomotiveSellsAtItsFirstAndSecondPrice) {
    // The second scroll is measured from the bottom of the list, so the flicks to the bottom have
    // to come first.
    buyEveryCopy(LW::Locomotive, "set int WF0 1\nset int number_locomotives_wagons 2\n",
                 kToBottom + kToLocomotives);
}

TEST(ShopScriptTest, RefusalsSayWhyAndChangeNothing) {
    // Each save leaves one reason to refuse. 249 coins is one short of WF1R's first price of 250,
    // while the other cases hold 5000 coins so that money can't be the cause. The depot is full at
    // a count of 6, and the locked models need a level above the saved one, which is 0 where none
    // is set.
    struct Case {
        const char* what;
        std::string save;
        std::string product;
        std::string log;
        std::string scroll;
    } cases[] = {
        {"short of coins", "set int money_all 249\n", "WF1R", "log error: Недостаточно денег",
         kToBottom},
        {"depot full",
         "set int money_all 5000\nset int WF3 2\nset int WF4 1\n"
         "set int number_locomotives_wagons 6\n",
         "WF1R", "log error: Недостаточно ячеек", kToBottom},
        {"locked", "set int money_all 5000\n", "WF2G",
         "log warning: НУЖЕН " + std::to_string(findModel("WF2")->levelNeeded) +
             " УРОВЕНЬ. Сейчас: 0 уровень",
         kToBottom},
        {"locked locomotive", "set int money_all 5000\nset int LevelPlayer 1\n", "LF1O",
         "log warning: НУЖЕН 2 УРОВЕНЬ. Сейчас: 1 уровень", kToBottom + kToLocomotives},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The balance is printed on both sides of the tap, so the two answers can be compared
        // without knowing the starting sum.
        auto run = shop(c.save, c.scroll + "print int money_all\n" + tapBuy(c.product) +
                                    "wait 0.5\nprint int money_all\nprint int " + c.product +
                                    "\nprint int number_locomotives_wagons\n");
        ASSERT_EQ(run.status, 0);
        // Shows that the tap reached the buy button; a tap that missed would leave the balance
        // unchanged too.
        EXPECT_TRUE(run.has(hit(c.product)));
        EXPECT_TRUE(run.has(c.log));
        std::vector<int> balances = intAnswers(run, "money_all");
        ASSERT_EQ(balances.size(), 2u);
        EXPECT_EQ(balances[0], balances[1]);
        // The log line of a successful purchase, matched letter for letter, with its "n" as it
        // stands.
        EXPECT_FALSE(run.has("log info: Вы купили n вагон/локомотив"));
    }
}

TEST(ShopScriptTest, AVideoPaysOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* faults;
        std::string during;  // what the player does while it plays
        // The balance afterwards: the player starts with 200 and a video watched to its end adds
        // 40. Every other ending leaves 200.
        int coins;
        std::string log;
    } cases[] = {
        {"none", "", 240, "log info: Ads finished with result: Finished"},
        {"none", "wait 1\ntap \"Button Close Video\"\n", 200,
         "log info: Ads finished with result: Skipped"},
        {"ad-skipped", "", 200, "log info: Ads finished with result: Skipped"},
        {"ad-fails", "", 200, "log info: Ads finished with result: Failed"},
        {"ad-load-fails", "", 200,
         "log info: Failed to load RewardedAds: NO_FILL: No rewarded video is available for "
         "placement 'rewardedVideo'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.faults) + " " + c.during);
        // The fault is set in the save part of the script, ahead of the shop, because entering the
        // shop sets up the ads and a failure to load must already be in force by then.
        auto run = shop("service-faults " + std::string(c.faults) + "\n",
                        "tap @ButtonCell#0\nwait 1\n" + c.during +
                            "wait 6\nprint int money_all\nprint text \"Text Money\"\n");
        ASSERT_EQ(run.status, 0);
        EXPECT_TRUE(run.has("tap \"@ButtonCell#0\" -> \"Button Buy\""));
        // The stored balance and the caption on screen are checked separately, since either could
        // be updated without the other.
        EXPECT_EQ(intAnswer(run, "money_all"), c.coins);
        EXPECT_TRUE(run.has("text \"Text Money\" \"" + std::to_string(c.coins) + "\""));
        EXPECT_TRUE(run.has(c.log)) << c.log;
    }
}

// What is bought stands in the depot: a new cell for every copy.
TEST(ShopScriptTest, BoughtWagonsStandInTheDepot) {
    auto run = shop("set int money_all 1000\n",
                    kToBottom + tapBuy("WF1R") + "wait 0.5\n" + tapBuy("WF1R") +
                        "wait 0.5\ntap \"Button Back\"\nwait 2.5\ntap \"Button Depot\"\nwait 2\n"
                        "print scene\nprint count Boxcar\nprint count Coach\n"
                        "print count Bluebell\nprint int money_all\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.has("scene \"Create Train\""));
    EXPECT_TRUE(run.has("count \"Boxcar\" 2"));
    EXPECT_TRUE(run.has("count \"Coach\" 2"));
    EXPECT_TRUE(run.has("count \"Bluebell\" 1"));
    // 450 coins are left, which shows that the second copy was charged at its own higher price.
    EXPECT_EQ(intAnswer(run, "money_all"), 1000 - 250 - 300);
}

// Taps anywhere in the list, drags both ways and waits, in a seeded random order, with every
// product within reach of the player's level: afterwards the record still adds up.
TEST(ShopScriptTest, ALongRandomRunOfTapsKeepsTheRecordWhole) {
    // The fixed seed gives the same script on every run, so a failure can be repeated.
    Random random(2024);
    const int cells =
        static_cast<int>(shopCoinOffers().size() + shopMaps().size() + catalogueModels().size());
    std::string script;
    for (int i = 0; i < 300; ++i) {
        // Picks below 6 tap a cell, 6 and 7 drag the list, and the rest wait.
        int pick = random.range(0, 10);
        if (pick < 6) {
            script += "tap @ButtonCell#" + std::to_string(random.range(0, cells)) + "\n";
        } else if (pick < 8) {
            int from = random.range(150, 900), to = random.range(150, 900);
            // The digit after "0." starts at 1, so a drag never has a duration of zero.
            script += "drag 270 " + std::to_string(from) + " 270 " + std::to_string(to) + " 0." +
                      std::to_string(random.range(1, 9)) + "\n";
        } else {
            script += "wait 0." + std::to_string(random.range(1, 9)) + "\n";
        }
    }
    // The long wait lets whatever the last taps started, such as a video, come to its end before
    // the record is read.
    script += "wait 8\nprint int money_all\nprint int number_locomotives_wagons\n";
    for (const ModelEntry& m : catalogueModels()) script += "print int " + m.productId + "\n";
    auto run =
        shop("set int money_all 20000\nset int LevelPlayer 4\nset int NumberCells 15\n", script);
    ASSERT_EQ(run.status, 0);
    int sum = 0;
    for (const ModelEntry& m : catalogueModels()) {
        int owned = intAnswer(run, m.productId);
        EXPECT_GE(owned, 0) << m.productId;
        EXPECT_LE(owned, 2) << m.productId;
        sum += owned;
    }
    // The running counter and the copies stored under each model are separate values; they must
    // still agree after purchases and refusals in any order.
    EXPECT_EQ(intAnswer(run, "number_locomotives_wagons"), sum);
    EXPECT_LE(sum, 15);
    // Without a purchase the checks above could hold on an untouched save.
    EXPECT_GT(sum, 3) << "the taps bought something";
    EXPECT_GE(intAnswer(run, "money_all"), 0);
}

}  // namespace
}  // namespace rs
