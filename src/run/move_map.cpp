// Map motion: the run's speed changes only in whole steps, one per braking or acceleration wait.
#include "run/move_map.h"

#include <algorithm>
#include <string>

#include "core/player_state.h"
#include "platform/engine.h"
#include "run/controller_lw.h"
#include "run/controller_platform.h"
#include "run/dor_vorn.h"
#include "run/move_train.h"
#include "run/tip_game.h"

namespace rs {

void MoveMap::start() {
    // The train is looked up by name because it is built in the menu and carried over; with none
    // in the scene both references stay unset and their users below check for that.
    if (Object* trains = engine().scene().find("Trains")) {
        ControllerPlatformScript = trains->getComponent<ControllerPlatform>();
        MoveTrainScript = trains->getComponent<MoveTrain>();
    }
    if (!soundOn(engine().store())) {
        if (_audioMove) _audioMove->object().setActive(false);
        if (_audioStop) _audioStop->object().setActive(false);
    }
    speed = 15;
    maxSpeed = 15;
    // A run without a train has no lead model and so reads level 0.
    ControllerLW* lead = MoveTrainScript ? MoveTrainScript->leadElement() : nullptr;
    std::string id = lead ? lead->ID : std::string();
    std::string key = brakingLevelKey(id);
    int level = engine().store().getInt(key);
    storedValueInRange(level, key, 0, kMaxBrakingLevel, engine().log());
    setTimeStopFromLevel(level);
    Move_train = true;
    speed = maxSpeed;
}

float MoveMap::brakingStepAt(int level) {
    // Levels 2 and 3 brake alike.
    static constexpr float kTimes[] = {0.215f, 0.2f, 0.175f, 0.175f, 0.155f, 0.13f};
    // The clamp keeps the index inside the table for callers that pass an unchecked level: -1
    // reads as level 0 and gives 0.215.
    return kTimes[std::clamp(level, 0, kMaxBrakingLevel)];
}

void MoveMap::setTimeStopFromLevel(int level) {
    // Level 5 has no log line; anything else keeps the scene's value.
    if (level < 0 || level > kMaxBrakingLevel) return;
    time_Stop = brakingStepAt(level);
    brakingLevel = level;
    if (level < 5) engine().log().info("Level speed stop " + std::to_string(level));
}

void MoveMap::Move_Map() {
    if (TipGame::pausegame) return;
    Transform& t = object().transform();
    Vec3 p = t.position();
    // The map moves towards negative z while the train holds its place; at speed 15 a frame of
    // 0.02 s shifts it by 0.3.
    p.z -= speed * static_cast<float>(engine().time().deltaTime);
    t.setPosition(p);
}

Sequence MoveMap::Stop_Map() {
    // Each unit of speed carries an equal share of volume: at maxSpeed 15 a step takes about 0.057
    // off the moving sound, 0.85 over a full stop.
    resStepMove = DIVIDEND / maxSpeed;
    resStepStop = 0.5f / maxSpeed;
    if (soundOn(engine().store()) && _audioStop) {
        _audioStop->play();
        _audioStop->setVolume(0.5f);
    }
    // The flag is read again after every wait, so clearing it ends the braking early, yet the
    // lines after the loop still run. From speed 15 with steps of 0.215 s a stop takes about 3.2
    // s.
    while (speed > 0 && Dor_vorn) {
        speed -= 1;
        if (_audioMove) _audioMove->setVolume(_audioMove->volume() - resStepMove);
        if (_audioStop) _audioStop->setVolume(_audioStop->volume() - resStepStop);
        co_await waitSeconds(time_Stop);
    }
    if (soundOn(engine().store()) && _audioStop) _audioStop->stop();
    // Until this is cleared DorVorn::press ignores taps.
    DorVorn::Dor_Vorn = false;
    if (ControllerPlatformScript) ControllerPlatformScript->check();
}

Sequence MoveMap::Acceleration_Map() {
    resStepMove = DIVIDEND / maxSpeed;
    // DorVorn::dorVorn clears Move_train before it starts Stop_Map, which ends this loop at its
    // next test; otherwise both sequences would keep changing speed against each other.
    while (speed < maxSpeed && Move_train) {
        speed += 1;
        if (_audioMove) _audioMove->setVolume(_audioMove->volume() + resStepMove);
        co_await waitSeconds(time_Acceleration);
    }
}

void MoveMap::fields(FieldVisitor& v) {
    v.field("speed", speed);
    v.field("maxSpeed", maxSpeed);
    v.field("time_Stop", time_Stop);
    v.field("time_Acceleration", time_Acceleration);
    v.field("Dor_vorn", Dor_vorn);
    v.field("Move_train", Move_train);
    v.field("_audioMove", _audioMove);
    v.field("_audioStop", _audioStop);
    v.field("MoveTrainScript", MoveTrainScript);
    v.field("ControllerPlatformScript", ControllerPlatformScript);
    v.field("resStepMove", resStepMove);
    v.field("resStepStop", resStepStop);
}

}  // namespace rs
