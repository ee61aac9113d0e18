// The train's sound follows the sound switch and the presence of the lead element.
#include "run/controller_sounds.h"

#include "core/player_state.h"
#include "platform/engine.h"
#include "run/move_train.h"

namespace rs {

void ControllerSounds::start() {
    Object* trains = engine().scene().find("Trains");
    MoveTrainScript = trains ? trains->getComponent<MoveTrain>() : nullptr;
}

void ControllerSounds::update() {
    Object* audio = _audio.get();
    if (!audio) return;
    MoveTrain* train = MoveTrainScript.get();
    bool hasLead = train && !train->createTrain.empty() && train->createTrain.front();
    audio->setActive(soundOn(engine().store()) && hasLead);
}

}  // namespace rs
