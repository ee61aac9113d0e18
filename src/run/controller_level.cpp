// The difficulty ramp, in single precision as the braking steps have always been tuned.
#include "run/controller_level.h"

#include <string>

#include "platform/engine.h"
#include "run/controller_platform.h"
#include "run/controller_score_top.h"
#include "run/create_map.h"
#include "run/move_map.h"

namespace rs {

namespace {
constexpr float kTopSpeed = 30;
constexpr float kShortestBrakingStep = 0.08f;
constexpr float kBrakingStepCut = 0.012f;
}  // namespace

void ControllerLevel::start() {
    // Looked up by name, replacing any reference set before; without a "Trains" object it is null
    // and the bonus step is skipped.
    Object* trains = engine().scene().find("Trains");
    ControllerPlatformScript = trains ? trains->getComponent<ControllerPlatform>() : nullptr;
}

void ControllerLevel::CheckComplexity() {
    int score = ControllerScore_Top_Script ? ControllerScore_Top_Script->Score : 0;
    Log& log = engine().log();
    // Zero is excluded because 0 % 10 is also 0. A score of 10 passes this test and the one for
    // five, so it raises both bonus and difficulty; 15 raises just the difficulty.
    if (score != 0 && score % 10 == 0) {
        log.info("+ монеты");
        if (ControllerPlatformScript) ControllerPlatformScript->moneyPlus += 1;
    }
    if (score == 0 || score % 5 != 0) return;
    log.info("Усложнить уровень");
    // The step ends at the last index: with 4 platforms it takes numPlatform no higher than 3.
    if (CreateMap* map = CreateMapScript.get();
        map && map->numPlatform + 1 < static_cast<int>(map->platforms.size())) {
        map->numPlatform += 1;
        log.info(std::to_string(map->numPlatform));
    }
    log.info("+ скорость поезда");
    MoveMap* moveMap = MoveMapScript.get();
    if (moveMap && moveMap->maxSpeed < kTopSpeed) moveMap->maxSpeed += 1;
    log.info("- время торможения поезда");
    // The limit is tested before the cut, so the last cut may land below it: 0.085 becomes 0.073
    // and then stays.
    if (moveMap && moveMap->time_Stop > kShortestBrakingStep) moveMap->time_Stop -= kBrakingStepCut;
}

void ControllerLevel::fields(FieldVisitor& v) {
    v.field("ControllerScore_Top_Script", ControllerScore_Top_Script);
    v.field("CreateMapScript", CreateMapScript);
    v.field("ControllerPlatformScript", ControllerPlatformScript);
    v.field("MoveMapScript", MoveMapScript);
}

}  // namespace rs
