// Judging stops and settling platforms: pay, charges for passing, abilities and game over.
#include <gtest/gtest.h>

#include "run/controller_lw.h"
#include "stop_rig.h"

namespace rs {
namespace {

using testing::StopRig;
using Cover = StopRig::Cover;

// Drives the train through platform zones with the rig's helpers and reads the result from the
// coin balance, the score and the run's flags. Covering both check points and then leaving counts
// as a pass, while stopping with both covered counts as a good stop. The two helpers end by
// leaving the zone, so the next call meets a fresh platform. Several flags and counters are static
// and outlive a single stop, so the tests reset them by hand or compare against a value read
// beforehand.
class StopsTest : public ::testing::Test, public StopRig {
protected:
    int balance() { return store.getInt("money_all"); }
    void passPlatform() {
        coverChecks(Cover::Both);
        leaveZone();
    }
    void goodStopAndLeave() {
        stopWith(Cover::Both);
        leaveZone();
    }
};

TEST_F(StopsTest, TheBasePayFollowsTheStationLevel) {
    // Levels 2 and 3 pay the same 3 coins, and a level outside 0 to 5 pays nothing at all.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 3},  {3, 3},  {4, 4},
                                         {5, 5}, {6, 0}, {-1, 0}, {100, 0}};
    for (auto [station, pay] : cases) {
        SCOPED_TRACE(station);
        store.setInt("Forest", station);
        EXPECT_EQ(platform->money_plus(), pay);
    }
}

TEST_F(StopsTest, AGoodStopScoresPaysAndAccelerates) {
    int before = balance();
    int experience = ControllerScore_Top::Experience;
    // Starting from rest lets the later check tell one step of acceleration from the speed the
    // train already had.
    map->speed = 0;
    stopWith(Cover::Both);
    EXPECT_EQ(score->Score, 1);
    EXPECT_EQ(ControllerScore_Top::Experience, experience + 1);
    EXPECT_EQ(balance(), before + 1);
    EXPECT_FALSE(DorVorn::GameOver);
    EXPECT_TRUE(map->Move_train);
    EXPECT_FALSE(map->Dor_vorn);
    EXPECT_FLOAT_EQ(map->speed, 1);  // the acceleration's first step runs at once
    // Both marks are cleared until the points leave and enter a zone again.
    EXPECT_FALSE(check1->check_1);
    EXPECT_FALSE(check2->check_2);
    leaveZone();
    EXPECT_EQ(balance(), before + 1);  // leaving a platform stopped at costs nothing
}

TEST_F(StopsTest, OneCheckPointOutsideTheZoneIsABadStop) {
    for (Cover cover : {Cover::FirstOnly, Cover::SecondOnly, Cover::None}) {
        // The flag is static and the log keeps growing, so both are cleared to make sure each case
        // proves its own bad stop.
        DorVorn::GameOver = false;
        capture.lines.clear();
        stopWith(cover);
        EXPECT_TRUE(DorVorn::GameOver);
        EXPECT_TRUE(capture.contains("Вы проиграли"));
        EXPECT_EQ(score->Score, 0);
        EXPECT_EQ(platform->counter, 0);
        leaveZone();
    }
    // Each bad stop of the run doubles the paid continue: 200, 400, 800.
    EXPECT_EQ(continueCoin->price(), 800);
}

TEST_F(StopsTest, EachPlatformPassedCostsMoreAndABigChargeBrakes) {
    // With a base pay of 1 the charge is 2 x 1 x the number of the pass: 10 - 2 = 8, then 8 - 4 =
    // 4. The third charge of 6 exceeds the 4 left, so the balance ends at 0, not -2, and the train
    // brakes.
    store.setInt("money_all", 10);
    passPlatform();
    EXPECT_EQ(balance(), 8);  // first pass: 2 x base pay
    EXPECT_EQ(platform->pass, 1);
    EXPECT_EQ(platform->number_stops, 0);
    passPlatform();
    EXPECT_EQ(balance(), 4);  // second: 4 x base pay
    EXPECT_FALSE(DorVorn::Dor_Vorn);
    passPlatform();  // third: 6 coins from 4
    EXPECT_EQ(balance(), 0);
    EXPECT_TRUE(DorVorn::Dor_Vorn);
}

TEST_F(StopsTest, AfterAContinueTheFirstPlatformLeftBehindIsFree) {
    store.setInt("money_all", 10);
    // The first platform left uses the flag up and does not count as a pass, so the second is
    // charged 2 as a first pass.
    Check_2::continuation_game = true;
    passPlatform();
    EXPECT_EQ(balance(), 10);
    EXPECT_FALSE(Check_2::continuation_game);
    passPlatform();
    EXPECT_EQ(balance(), 8);
}

TEST_F(StopsTest, EveryThirdPointPaysDoubleWithTheFirstAbility) {
    ControllerLW lead;
    lead.ability = abilities::Getting_coins_every3_stops;
    engine.scene()
        .create("Controller ability game")
        .addComponent<ControlAbilitiesGame>()
        .ONability(lead, *platform);
    EXPECT_TRUE(platform->abilityON_2xCoins);
    EXPECT_TRUE(capture.contains("Каждая третья остановка приносит в два раза больше монет"));
    std::vector<int> pays;
    // The score rises before the pay is worked out, so the doubled stops are those that bring it
    // to 3 and 6.
    for (int i = 0; i < 6; ++i) {
        int before = balance();
        goodStopAndLeave();
        pays.push_back(balance() - before);
    }
    EXPECT_EQ(pays, (std::vector<int>{1, 1, 2, 1, 1, 2}));
    EXPECT_TRUE(capture.contains("Монеты удвоенны 2"));
}

TEST_F(StopsTest, APassAtTheVeryStartIsChargedDoubledWithTheFirstAbility) {
    platform->abilityON_2xCoins = true;  // score 0 is a multiple of 3
    store.setInt("money_all", 10);
    passPlatform();
    // The first-pass charge of 2 is doubled to 4, so 10 becomes 6.
    EXPECT_EQ(balance(), 6);
}

TEST_F(StopsTest, FromTheSixthGoodStopInARowPayDoublesWithTheSecondAbility) {
    ControllerLW lead;
    lead.ability = abilities::Passing_6stops_getting2_times_more;
    engine.scene()
        .create("Controller ability game")
        .addComponent<ControlAbilitiesGame>()
        .ONability(lead, *platform);
    EXPECT_TRUE(platform->abilityON_2xCoinsAfter6Stops);
    EXPECT_TRUE(capture.contains("Trains (ControllerPlatform)"));
    std::vector<int> pays;
    for (int i = 0; i < 8; ++i) {
        int before = balance();
        goodStopAndLeave();
        pays.push_back(balance() - before);
    }
    EXPECT_EQ(pays, (std::vector<int>{1, 1, 1, 1, 1, 2, 2, 2}));
    // A bad stop starts the count again.
    stopWith(Cover::None);
    // The bad stop ended the game, and the balance is read only after it so that the difference
    // holds the next stop's pay alone.
    DorVorn::GameOver = false;
    int before = balance();
    goodStopAndLeave();
    EXPECT_EQ(balance() - before, 1);
}

TEST_F(StopsTest, TheStopReachingTenAtStationFivePaysTheNewBonusAtOnce) {
    store.setInt("Forest", 5);
    // One short of ten, so this single stop reaches it. The raised bonus of 1 already counts here:
    // 5 for the station plus 1 gives 6.
    score->Score = 9;
    platform->number_stops = 9;
    int before = balance();
    stopWith(Cover::Both);
    EXPECT_EQ(score->Score, 10);
    EXPECT_EQ(platform->moneyPlus, 1);
    EXPECT_EQ(balance() - before, 6);
}

TEST_F(StopsTest, ReachingAZoneAsksForTheNextPlatformOncePerZone) {
    ControllerPlatform::createPlatform = false;
    coverChecks(Cover::FirstOnly);
    EXPECT_TRUE(ControllerPlatform::createPlatform);
    // Cleared by hand, as no track builder runs here to take the request.
    ControllerPlatform::createPlatform = false;
    coverChecks(Cover::Both);  // still the same zone
    EXPECT_FALSE(ControllerPlatform::createPlatform);
    leaveZone();
    coverChecks(Cover::FirstOnly);
    EXPECT_TRUE(ControllerPlatform::createPlatform);
}

}  // namespace
}  // namespace rs
