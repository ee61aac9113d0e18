// "Game": a run. The map scrolls towards the camera; a tap anywhere on the field brakes.
#include "core/game_manager.h"
#include "menu/transition_between_scenes.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "run/controller_level.h"
#include "run/controller_money.h"
#include "run/controller_platform.h"
#include "run/controller_score_top.h"
#include "run/create_map.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "run/start_pos_camera.h"
#include "scenes/error_text.h"
#include "scenes/game.h"
#include "scenes/run_hud.h"
#include "scenes/run_panels.h"
#include "scenes/scene_kit.h"
#include "scenes/scenery.h"
#include "scenes/scenes.h"
#include "scenes/track_templates.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {

using namespace kit;

constexpr float kTrackX = -12.5f;

// Gives the sound an object of its own and returns its AudioSource, which MoveMap is then handed.
AudioSource& soundObject(Scene& scene, const char* name, ClipId clip, bool loop, bool playOnAwake,
                         float volume) {
    Object& o = scene.create(name);
    auto& source = o.addComponent<AudioSource>();
    source.clip = clip;
    source.loop = loop;
    source.playOnAwake = playOnAwake;
    source.setVolume(volume);
    return source;
}

}  // namespace

void buildGameScene(Engine& engine, Scene& scene, const GameConfig& config) {
    addGameManager(scene);
    Object& cam = camera(scene, {kTrackX, 9.8f, -7.14f}, {28, 0, 0});
    cam.addComponent<StartPosCamera>().MaxNumberLocomotives = 3;
    addFade(cam);

    Object& mapObject = scene.create("Map Move");
    auto& map = mapObject.addComponent<MoveMap>();
    map.time_Stop = 0.215f;
    map.time_Acceleration = 0.1f;
    // The rumble loops and starts with the scene at full volume; the hiss is a single sound at
    // half volume that does not start by itself.
    map._audioMove = soundObject(scene, "Sound Move", ClipId::RunningRumble, true, true, 1.0f);
    map._audioStop = soundObject(scene, "Sound Stop", ClipId::BrakeHiss, false, false, 0.5f);
    addTrack(engine, scene, mapObject);
    addRunScenery(engine, scene);

    // The tap area stands just in front of the camera and covers the whole view.
    Object& tapArea = cam.createChild("Tap Area");
    tapArea.transform().setLocalPosition({0, 0, 1});
    auto& collider = tapArea.addComponent<BoxCollider>();
    // At distance 1 the box reaches 3 units to each side, about 71 degrees off the middle, so a
    // view up to some 143 degrees wide or high fits inside it. Moving the area further out without
    // enlarging the box narrows that.
    collider.setSize({6, 6, 0.05f});
    collider.setTrigger(true);
    auto& dorVorn = tapArea.addComponent<DorVorn>();
    dorVorn.MoveMapScript = map;
    engine.setTapArea(&tapArea);

    // Comes after the tap area because the HUD takes its DorVorn. The objects it returns carry the
    // score and money components wired up below.
    RunHud hud = addRunHud(engine, scene, dorVorn);
    hud.controllerScore->getComponent<ControllerScore_Top>()->leaderboardsId =
        config.services.leaderboardId;
    auto& level = scene.create("Controller Level").addComponent<ControllerLevel>();
    level.ControllerScore_Top_Script = hud.controllerScore->getComponent<ControllerScore_Top>();
    level.MoveMapScript = map;
    // Found by name, so "Create Map" has to exist by this point; if it does not, CreateMapScript
    // keeps its default.
    if (Object* builder = scene.findAny("Create Map"))
        level.CreateMapScript = builder->getComponent<CreateMap>();
    scene.create("Controller ability game").addComponent<ControlAbilitiesGame>();

    // Made before the panels because the game over panel takes a reference to it. Its canvas sorts
    // at 850 against their 10, so a refusal still reads over an open panel.
    ErrorsAllScene& errors = addErrorText(engine, scene);
    Object& panels = canvas(scene, "Canvas Panels", 10);
    addGameOverPanel(engine, panels, map, *hud.controllerMoney->getComponent<ControllerMoney>(),
                     errors);
    // Needs a TransitionBetweenScenes already on the camera, since the pointer is dereferenced
    // right here.
    addFirstRunTip(engine, panels, *cam.getComponent<TransitionBetweenScenes>());
    // Above the fade, so the closing card shows as the screen goes dark.
    addRunOverPanel(
        canvas(scene, "Canvas Run Over", TransitionBetweenScenes::kCoverSortingOrder + 50));
}

}  // namespace rs
