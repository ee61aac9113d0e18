// "Game": a run. The map scrolls towards the camera; a tap anywhere on the field brakes.
#include "core/game_manager.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"

namespace rs {

namespace {

using namespace kit;

constexpr float kTrackX = -12.5f;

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

// Plain ground and sleepers under the map, so the motion shows.
void plainTrack(Scene& scene, Object& map) {
    for (int i = 0; i < 12; ++i) {
        float z = -30.0f + 30.0f * static_cast<float>(i);
        box(scene, "Ground", &map, {kTrackX, -3.6f, z}, {40, 0.4f, 30}, palette::kGrass);
        box(scene, "Gravel", &map, {kTrackX, -3.35f, z}, {3.2f, 0.2f, 30}, palette::kGravel);
        for (int s = 0; s < 15; ++s) {
            float sz = z - 14.0f + 2.0f * static_cast<float>(s);
            box(scene, "Sleeper", &map, {kTrackX, -3.2f, sz}, {2.6f, 0.12f, 0.5f},
                palette::kSleeper);
        }
    }
    for (float railX : {kTrackX - 0.72f, kTrackX + 0.72f})
        box(scene, "Rail", &map, {railX, -3.05f, 300}, {0.12f, 0.15f, 700}, palette::kRail);
}

}  // namespace

void buildGameScene(Engine& engine, Scene& scene) {
    scene.create("Game Manager").addComponent<GameManager>();
    Object& cam = camera(scene, {kTrackX, 9.8f, -7.14f}, {28, 0, 0});

    Object& mapObject = scene.create("Map Move");
    auto& map = mapObject.addComponent<MoveMap>();
    map.time_Stop = 0.215f;
    map.time_Acceleration = 0.1f;
    map._audioMove = soundObject(scene, "Sound Move", ClipId::RunningRumble, true, true, 1.0f);
    map._audioStop = soundObject(scene, "Sound Stop", ClipId::BrakeHiss, false, false, 0.5f);
    plainTrack(scene, mapObject);

    // The tap area stands just in front of the camera and covers the whole view.
    Object& tapArea = cam.createChild("Tap Area");
    tapArea.transform().localPosition = {0, 0, 1};
    auto& collider = tapArea.addComponent<BoxCollider>();
    collider.size = {6, 6, 0.05f};
    collider.isTrigger = true;
    tapArea.addComponent<DorVorn>().MoveMapScript = map;
    engine.setTapArea(&tapArea);
}

void buildMenuScene(Engine&, Scene& scene) {
    scene.create("Game Manager").addComponent<GameManager>();
    camera(scene, {0, 4, -12}, {15, 0, 0});
    Object& ui = canvas(scene, "Canvas");
    text(ui, "Title", "Railstop", {0.5f, 0.8f}, {0, 0}, {900, 200}, 120, palette::kWhite);
}

}  // namespace rs
