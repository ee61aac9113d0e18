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

void DorVorn::update() {
    if (auto* collider = object().getComponent<BoxCollider>())
        collider->enabled = !(ContinuationGame::activeButtons || GameOver || TipGame::pausegame);
}

void DorVorn::press() {
    if (!Dor_Vorn && !TipGame::pausegame) dorVorn();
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
