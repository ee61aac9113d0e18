// Registers the game's scenes and its run-wide flags.
#include "scenes/game.h"

#include "platform/engine.h"
#include "run/continuation_game.h"
#include "run/dor_vorn.h"
#include "run/move_train.h"
#include "run/tip_game.h"
#include "scenes/scenes.h"

namespace rs {

void registerGame(Engine& engine) {
    engine.registerScene("Menu", buildMenuScene);
    engine.registerScene("Game", buildGameScene);
    engine.publishStatics("DorVorn", [](FieldVisitor& v) {
        v.field("Dor_Vorn", DorVorn::Dor_Vorn);
        v.field("GameOver", DorVorn::GameOver);
    });
    engine.publishStatics("MoveTrain", [](FieldVisitor& v) {
        v.field("PlayerInputPlay", MoveTrain::PlayerInputPlay);
    });
    engine.publishStatics("TipGame",
                          [](FieldVisitor& v) { v.field("pausegame", TipGame::pausegame); });
    engine.publishStatics("ContinuationGame", [](FieldVisitor& v) {
        v.field("activeButtons", ContinuationGame::activeButtons);
    });
}

bool startRunFromMenu(Engine& engine) {
    if (!engine.loadSceneNow("Menu")) return false;
    MoveTrain::PlayerInputPlay = true;
    engine.frame(0);  // the train marks itself to come along
    return engine.loadSceneNow("Game");
}

void resetRunFlags() {
    DorVorn::Dor_Vorn = false;
    DorVorn::GameOver = false;
    MoveTrain::PlayerInputPlay = false;
    TipGame::pausegame = false;
    ContinuationGame::activeButtons = false;
}

}  // namespace rs
