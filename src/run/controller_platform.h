// Judges each stop by the train's two check points, pays for good ones, charges for passed ones.
#pragma once

#include "platform/component.h"

namespace rs {

class Check_1;
class Check_2;
class ButtonContinueCoin;
class ControllerScore_Top;
class ControllerMoney;
class MoveMap;
class ControllerLevel;

class ControllerPlatform : public ComponentOf<ControllerPlatform> {
public:
    static constexpr std::string_view kTypeName = "ControllerPlatform";

    int moneyPlus = 0;  // bonus coins on every good stop, raised by the difficulty ramp
    Ref<Check_1> script_check1;
    Ref<Check_2> script_check2;
    // A request to lay the next platform; the track builder clears it after laying one.
    static inline bool createPlatform = false;
    int number_stops = 0;
    int pass = 0;
    bool abilityON_2xCoins = false;
    bool abilityON_2xCoinsAfter6Stops = false;
    Ref<ButtonContinueCoin> ButtonContinueCoinScript;
    Ref<ControllerScore_Top> ControllerScore_TopScript;
    Ref<ControllerMoney> ControllerMoneyScript;
    Ref<MoveMap> moveMapScript;
    Ref<ControllerLevel> ControllerLevelScript;
    int counter = 0;

    void start() override;
    // Judges the stop; called each time the map has come to rest.
    void check();
    // Settles a platform the train has left behind.
    void CheckScore();
    // The base pay of one stop, by the station level.
    int money_plus();
    // The base pay of a stop at station level 0 to 5; 0 at any other.
    static int payAtStationLevel(int level);

    void fields(FieldVisitor& v) override;

private:
    int score() const;
};

// The lead locomotive's ability, switched on at the start of a run when it is unlocked.
class ControlAbilitiesGame : public ComponentOf<ControlAbilitiesGame> {
public:
    static constexpr std::string_view kTypeName = "ControlAbilitiesGame";
    void ONability(class ControllerLW& controllerLWScript,
                   ControllerPlatform& ControllerPlatformScript);
};

}  // namespace rs
