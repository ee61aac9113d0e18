// Taps on the run's playing field.
#include "run/dor_vorn.h"

#include "platform/collider.h"
#include "platform/object.h"
#include "run/continuation_game.h"
#include "run/move_map.h"
#include "run/tip_game.h"

namespace rs {

void DorVorn::start() {
    GameOver = false;
    Dor_Vorn = false;
}

namespace {

bool fieldClosed() {
    return ContinuationGame::activeButtons || DorVorn::GameOver || TipGame::pausegame;
}

}  // namespace

void DorVorn::update() {
    closeOrOpenField();
}

void DorVorn::lateUpdate() {
    // A stop is judged in the frame's sequences, after the update: the field closes before the
    // next frame's taps, not one frame later.
    closeOrOpenField();
}

void DorVorn::closeOrOpenField() {
    if (auto* collider = object().getComponent<BoxCollider>()) collider->setEnabled(!fieldClosed());
}

void DorVorn::press() {
    if (fieldClosed() || Dor_Vorn) return;
    dorVorn();
}

void DorVorn::dorVorn() {
    Dor_Vorn = true;
    MoveMap* map = MoveMapScript.get();
    if (!map) return;
    map->Dor_vorn = true;
    map->Move_train = false;
    startSequence(map->Stop_Map());
}

}  // namespace rs
