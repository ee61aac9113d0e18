// Registers the game's scenes and its run-wide flags.
#include "scenes/game.h"

#include <memory>

#include "menu/manage_google_services.h"
#include "platform/engine.h"
#include "run/button_continue_coin.h"
#include "run/check_points.h"
#include "run/continuation_game.h"
#include "run/controller_platform.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"
#include "run/move_train.h"
#include "run/tip_game.h"
#include "scenery/arriving_train_background.h"
#include "scenes/model_pictures.h"
#include "scenes/scenes.h"

namespace rs {

namespace {

// Lists the run-wide statics for the engine under the names of their classes. The lambdas capture
// nothing and reach the statics directly, so they stay valid after this function returns.
// resetRunFlags() covers the same fields; keep the two lists in step.
void publishRunFlags(Engine& engine) {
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
    engine.publishStatics("ControllerPlatform", [](FieldVisitor& v) {
        v.field("createPlatform", ControllerPlatform::createPlatform);
    });
    engine.publishStatics("Check_2", [](FieldVisitor& v) {
        v.field("continuation_game", Check_2::continuation_game);
    });
    engine.publishStatics("ControllerScore_Top", [](FieldVisitor& v) {
        v.field("Experience", ControllerScore_Top::Experience);
    });
    engine.publishStatics("Continue_game_buttons", [](FieldVisitor& v) {
        v.field("numCoins", Continue_game_buttons::numCoins);
    });
    engine.publishStatics("ManageGoogleServices", [](FieldVisitor& v) {
        v.field("enteringGame", ManageGoogleServices::enteringGame);
    });
    engine.publishStatics("Arriving_Train_Background", [](FieldVisitor& v) {
        v.field("createTrain", Arriving_Train_Background::createTrain);
    });
}

}  // namespace

void registerGame(Engine& engine, GameConfig config) {
    // The scene builders share one read-only copy of the configuration.
    auto shared = std::make_shared<const GameConfig>(std::move(config));
    // Adapts a builder with three parameters to the two the engine passes. The returned lambda
    // holds its own shared pointer by value, so the configuration outlives this function;
    // capturing by reference would leave it dangling.
    auto with = [shared](void (*build)(Engine&, Scene&, const GameConfig&)) {
        return [shared, build](Engine& e, Scene& s) { build(e, s, *shared); };
    };
    // These names are the keys for loading: startRunFromMenu() asks for "Menu" and "Game" by the
    // same spelling.
    engine.registerScene("Menu", with(buildMenuScene));
    engine.registerScene("Game", with(buildGameScene));
    engine.registerScene("Create Train", with(buildDepotScene));
    engine.registerScene("Shop", with(buildShopScene));
    publishRunFlags(engine);
    addModelPictureMaker(engine);
}

// Goes through the menu because the train that comes along into the run starts there. If the menu
// does not load, it returns false before touching any flag.
bool startRunFromMenu(Engine& engine) {
    if (!engine.loadSceneNow("Menu")) return false;
    // Has to be set before the frame below, in which the train reacts to it; the frame itself
    // advances time by zero.
    MoveTrain::PlayerInputPlay = true;
    engine.frame(0);  // the train marks itself to come along
    return engine.loadSceneNow("Game");
}

// Statics keep their values when scenes change, so a fresh start has to set them back explicitly.
void resetRunFlags() {
    DorVorn::Dor_Vorn = false;
    DorVorn::GameOver = false;
    MoveTrain::PlayerInputPlay = false;
    TipGame::pausegame = false;
    ContinuationGame::activeButtons = false;
    ControllerPlatform::createPlatform = false;
    Check_2::continuation_game = false;
    ControllerScore_Top::Experience = 0;
    // The one number here that does not start from zero.
    Continue_game_buttons::numCoins = 100;
    ManageGoogleServices::enteringGame = false;
    Arriving_Train_Background::createTrain = false;
}

}  // namespace rs
