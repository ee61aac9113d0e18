// Stop judging: both check points inside the stopping zone at rest is a good stop.
#include "run/controller_platform.h"

#include <string>

#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/saturating.h"
#include "run/button_continue_coin.h"
#include "run/check_points.h"
#include "run/controller_level.h"
#include "run/controller_lw.h"
#include "run/controller_money.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"

namespace rs {

// Takes the first check point of each kind found under this object. With none there the reference
// is null, check() counts that point as outside, and no stop can be good.
void ControllerPlatform::start() {
    moneyPlus = 0;
    pass = 0;
    counter = 0;
    auto firsts = object().getComponentsInChildren<Check_1>();
    auto seconds = object().getComponentsInChildren<Check_2>();
    script_check1 = firsts.empty() ? nullptr : firsts.front();
    script_check2 = seconds.empty() ? nullptr : seconds.front();
}

int ControllerPlatform::score() const {
    return ControllerScore_TopScript ? ControllerScore_TopScript->Score : 0;
}

int ControllerPlatform::payAtStationLevel(int level) {
    // Station levels 2 and 3 pay alike; an unknown level pays nothing.
    static constexpr int kPayByLevel[] = {1, 2, 3, 3, 4, 5};
    // The range test comes before the lookup, so a level outside 0 to 5 never indexes the table:
    // level 3 gives 3, level 5 gives 5, level 6 gives 0.
    return level >= 0 && level <= kMaxStationLevel ? kPayByLevel[level] : 0;
}

// Serves both as pay in check() and as the base of the charge in CheckScore(), so the doubling
// raises either one. It goes by the current score: 3, 6 and 9 double, and so does 0.
int ControllerPlatform::money_plus() {
    int level = engine().store().getInt(keys::kForest);
    bool known = storedValueInRange(level, keys::kForest, 0, kMaxStationLevel, engine().log());
    int pay = known ? payAtStationLevel(level) : 0;
    if (abilityON_2xCoins && score() % 3 == 0) {
        pay *= 2;
        engine().log().info("Монеты удвоенны " + std::to_string(pay));
    }
    return pay;
}

void ControllerPlatform::check() {
    StoreAction stop(engine().store());  // a new best score and the stop's pay together
    bool inside1 = script_check1 && script_check1->check_1;
    bool inside2 = script_check2 && script_check2->check_2;
    if (inside1 && inside2) {
        // Taken before Plus_Score raises the score, so it stays one behind until CheckScore()
        // settles this platform. At score 4 it holds 4, the score becomes 5, and CheckScore() then
        // counts up to 5 and charges nothing.
        number_stops = score();
        ControllerScore_Top::Experience = saturatingAdd(ControllerScore_Top::Experience, 1);
        if (ControllerScore_TopScript) ControllerScore_TopScript->Plus_Score(1);
        if (ControllerLevelScript) ControllerLevelScript->CheckComplexity();
        int coins = moneyPlus + money_plus();
        counter = saturatingAdd(counter, 1);
        // The counter has already risen, so the sixth good stop in a row is the first doubled. The
        // bonus is doubled too: a pay of 3 with moneyPlus 1 gives 8. CheckScore() leaves the
        // counter alone, so a platform driven past does not break the row.
        if (counter >= 6 && abilityON_2xCoinsAfter6Stops) coins = saturatingMul(coins, 2);
        if (ControllerMoneyScript) ControllerMoneyScript->PlusCoinsGame(coins);
        if (MoveMap* map = moveMapScript.get()) {
            map->Dor_vorn = false;
            map->Move_train = true;
            startSequence(map->Acceleration_Map());
        }
    } else {
        engine().log().info("Вы проиграли");
        counter = 0;
        // ContinuationGame::update() watches this flag to show the panel and run its countdown; a
        // continue clears it again.
        DorVorn::GameOver = true;
        if (ButtonContinueCoinScript) ButtonContinueCoinScript->CheckMinusCoins();
    }
    // Cleared after either verdict, so what was true at this stop cannot count towards the next
    // one.
    if (script_check1) script_check1->check_1 = false;
    if (script_check2) script_check2->check_2 = false;
}

// Tells a served platform from a passed one by counting one stop ahead and comparing with the
// score. With both at 5, a passed platform gives 6 against 5 and is charged.
void ControllerPlatform::CheckScore() {
    number_stops = saturatingAdd(number_stops, 1);
    if (number_stops == score()) return;
    pass = saturatingAdd(pass, 1);
    // Each further passed platform costs more, as pass is not reset by good stops: at a pay of 3
    // the charges run 6, 12, 18. The products saturate as integers before the conversion to float.
    float charge = static_cast<float>(saturatingMul(saturatingMul(money_plus(), pass), 2));
    if (ControllerMoneyScript) ControllerMoneyScript->MinusCoinsGame(charge);
    // Drops the count back to the score; left one ahead, it would match after the next good stop
    // only by accident of order.
    number_stops = score();
}

void ControllerPlatform::fields(FieldVisitor& v) {
    v.field("moneyPlus", moneyPlus);
    v.field("script_check1", script_check1);
    v.field("script_check2", script_check2);
    v.field("number_stops", number_stops);
    v.field("pass", pass);
    v.field("abilityON_2xCoins", abilityON_2xCoins);
    v.field("abilityON_2xCoinsAfter6Stops", abilityON_2xCoinsAfter6Stops);
    v.field("ButtonContinueCoinScript", ButtonContinueCoinScript);
    v.field("ControllerScore_TopScript", ControllerScore_TopScript);
    v.field("ControllerMoneyScript", ControllerMoneyScript);
    v.field("moveMapScript", moveMapScript);
    v.field("ControllerLevelScript", ControllerLevelScript);
    v.field("counter", counter);
}

void ControlAbilitiesGame::ONability(ControllerLW& controllerLWScript,
                                     ControllerPlatform& ControllerPlatformScript) {
    // Abilities only switch flags on here; No leaves both as they were.
    switch (controllerLWScript.ability) {
        case abilities::Passing_6stops_getting2_times_more:
            engine().log().info(
                "После прохождения 6 остановок подряд получаешь в два раза больше монет");
            engine().log().info(std::string(ControllerPlatformScript.object().name) + " (" +
                                std::string(ControllerPlatformScript.typeName()) + ")");
            ControllerPlatformScript.abilityON_2xCoinsAfter6Stops = true;
            break;
        case abilities::Getting_coins_every3_stops:
            engine().log().info("Каждая третья остановка приносит в два раза больше монет");
            ControllerPlatformScript.abilityON_2xCoins = true;
            break;
        case abilities::No:
            break;
    }
}

}  // namespace rs
