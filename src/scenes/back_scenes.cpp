// The frame of the scenes entered from the menu and left by their back button or the back key.
#include "core/game_manager.h"
#include "depot/controler_buttons_in_android.h"
#include "platform/engine.h"
#include "scenes/back_frame.h"
#include "scenes/error_text.h"
#include "scenes/game.h"
#include "scenes/scene_kit.h"
#include "scenes/scenes.h"

namespace rs {

namespace {

using namespace kit;

constexpr Color kBack{0.85f, 0.3f, 0.25f, 1};

// The common frame: camera and fade, a title banner and the way back to the menu.
Object& frame(Engine& engine, Scene& scene, const char* title, Vec3 cameraAt, bool saves) {
    addGameManager(scene);
    Object& cam = camera(scene, cameraAt, {10, 0, 0});
    addFade(cam);
    Object& ui = canvas(scene, "Canvas");
    // Opaque and catching taps, across the whole width however wide the screen: what scrolls
    // under it can be neither seen nor pressed.
    Object& banner = image(ui, "Banner", {0.5f, 1}, {0, -kBannerHeight / 2}, {1080, kBannerHeight},
                           palette::kBanner, "");
    auto* rect = banner.getComponent<RectTransform>();
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->offsetMin = {0, -kBannerHeight};
    rect->offsetMax = {0, 0};
    // Beside the way back, leaving the right of the banner to the coins.
    text(ui, "Title", title, {0, 1}, {365, -110}, {310, 160}, 84, palette::kWhite,
         TextAlign::MiddleLeft);
    Object& back = image(ui, "Button Back", {0, 1}, {110, -110}, {150, 150}, kBack, "arrow-left");
    auto& leave = back.addComponent<Controler_Buttons_In_Android>();
    leave.Sound = pressSound(engine);
    leave.button = Controler_Buttons_In_Android::button_androidB::buttonScene;
    leave.select_scene = Controler_Buttons_In_Android::scene_in::menu;
    leave.SaveButton = saves;
    addErrorText(engine, scene);
    return ui;
}

}  // namespace

Object& backSceneFrame(Engine& engine, Scene& scene, const char* title, Vec3 cameraAt, bool saves) {
    return frame(engine, scene, title, cameraAt, saves);
}

}  // namespace rs
