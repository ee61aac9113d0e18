// "Menu": the hub. The player's train waits in front; buttons lead to a run, the depot and the
// shop; panels hold the settings and the upgrades.
#include "core/game_manager.h"
#include "menu/button_sound_on_off.h"
#include "menu/controller_butons.h"
#include "menu/controller_butons_settings.h"
#include "menu/game_analytics.h"
#include "menu/manage_google_services.h"
#include "menu/save_notice.h"
#include "platform/engine.h"
#include "platform/url_opener.h"
#include "run/controller_money.h"
#include "scenes/error_text.h"
#include "scenes/game.h"
#include "scenes/menu_progress.h"
#include "scenes/scene_kit.h"
#include "scenes/scenery.h"
#include "scenes/scenery_tuning.h"
#include "scenes/scenes.h"
#include "scenes/train_templates.h"

namespace rs {

namespace {

using namespace kit;

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kPlay{0.3f, 0.75f, 0.35f, 1};
constexpr Color kButton{0.2f, 0.45f, 0.8f, 1};
constexpr Color kPanel{0.1f, 0.13f, 0.22f, 0.92f};
constexpr Color kShade{0.08f, 0.1f, 0.16f, 0.55f};

ControllerButons& mainButton(Engine& engine, Object& button) {
    auto& butons = button.addComponent<ControllerButons>();
    butons.Sound = pressSound(engine);
    butons.DefaultButton = "round";
    butons.InputButton = "round";
    return butons;
}

void addServices(Scene& scene, const GameConfig& config) {
    auto& services = scene.create("Manage Google Services").addComponent<ManageGoogleServices>();
    services.initialization_leaderboard = true;
    services.initialization_ads = true;
    services.adsGameId = config.services.adsGameId;
    scene.create("Game Analytics").addComponent<GameAnalytics>();
}

void addWallet(Object& ui, Scene& scene) {
    auto& money = scene.create("Controller Money").addComponent<ControllerMoney>();
    money.text_Money = coinBalance(ui, -30, 90, {.shade = kShade}).getComponent<Text>();
}

Object& settingsPanel(Engine& engine, Object& ui, const GameConfig& config) {
    Object& panel = image(ui, "Panel Settings", kCentre, {0, 150}, {820, 700}, kPanel, "panel");
    text(panel, "Text Settings", "Settings", {0.5f, 1}, {0, -90}, {700, 100}, 64, palette::kWhite);
    Object& sound =
        button(panel, "Button Sound", "Sound", kCentre, {0, 60}, {560, 150}, kButton, 56);
    Object& tick = image(sound, "Tick", {1, 0.5f}, {-80, 0}, {90, 90}, palette::kWhite, "check");
    tick.getComponent<Image>()->raycastTarget = false;
    auto& soundSwitch = sound.addComponent<ButtonSoundOnOff>();
    soundSwitch.Sound = pressSound(engine);
    soundSwitch.Tick = tick;
    Object& policy = button(panel, "Button Policy", "Privacy policy", kCentre, {0, -150},
                            {560, 130}, kShade, kSmallestText);
    auto& policyButton = policy.addComponent<ControllerButonsSettings>();
    policyButton.Sound = pressSound(engine);
    policyButton.DefaultButton = "round";
    policyButton.InputButton = "round";
    std::string url = config.services.policyUrl();
    bool headless = config.headless;
    Engine* e = &engine;
    policyButton.openPolicy = [e, url, headless] { openUrl(url, e->log(), headless); };
    return panel;
}

// Between the title and the buttons below, which it leaves in view.
Object& upgradesPanel(Object& ui) {
    Object& panel = image(ui, "Panel Upgrades", kCentre, {0, -80}, {1000, 1190}, kPanel, "panel");
    text(panel, "Text Upgrades", "Upgrades", {0.5f, 1}, {0, -65}, {700, 100}, 64, palette::kWhite);
    // The station and locomotive upgrade buttons take this place.
    panel.createChild("Upgrade Buttons")
        .addComponent<RectTransform>()
        .stretch({30, 30}, {-30, -130});
    return panel;
}

// Below the title, over no button: says what happened to the save when something did.
void addSaveNotice(Object& ui) {
    Object& notice = image(ui, "Save Notice", {0.5f, 1}, {0, -660}, {1000, 380}, kPanel, "panel");
    Object& message =
        text(notice, "Save Notice Text", "", kCentre, {0, 0}, {940, 340}, 36, palette::kWhite);
    notice.addComponent<SaveNotice>().message = message.getComponent<Text>();
}

}  // namespace

void buildMenuScene(Engine& engine, Scene& scene, const GameConfig& config) {
    addGameManager(scene);
    Object& cam = camera(scene, {0, 4, -12}, {15, 0, 0});
    addFade(cam);
    addServices(scene, config);
    box(scene, "Ground", nullptr, {0, -4.1f, 40}, {160, 0.6f, 120}, palette::kGrass);
    addMenuTrack(scene);
    addTrainToMenu(engine, scene);
    addMenuScenery(engine, scene);

    Object& ui = canvas(scene, "Canvas Menu");
    // Under the two rows at the top: the coins and the best scores, then the player's level.
    Object& title =
        text(ui, "Title", "RAILSTOP", {0.5f, 1}, {0, -370}, {1000, 200}, 130, palette::kWhite);
    title.getComponent<Text>()->raycastTarget = false;
    slideIntoPlace(title, scenery_tuning::kTitleBelow, scenery_tuning::kTitleStep);
    addWallet(ui, scene);
    // Before the panels: a panel the player opens, or a reward panel, stands over the notice and
    // takes its own taps.
    addSaveNotice(ui);

    // Shown with its caption and taps only once a train has been saved.
    Object& play = button(ui, "Button Play", "PLAY", {0.5f, 0}, {0, 430}, {640, 200}, kPlay, 84);
    play.getComponent<Image>()->raycastTarget = false;
    play.findChild("Text")->getComponent<Text>()->setEnabled(false);
    Object& settings = settingsPanel(engine, ui, config);
    Object& upgrades = upgradesPanel(ui);
    struct Row {
        const char* name;
        const char* caption;
        Vec2 position;
    };
    const Row rows[] = {{"Button Depot", "Depot", {-270, 220}},
                        {"Button Shop", "Shop", {270, 220}},
                        {"Button Upgrade", "Upgrades", {-270, 90}},
                        {"Button Setting", "Settings", {270, 90}}};
    for (const Row& row : rows) {
        Object& b =
            button(ui, row.name, row.caption, {0.5f, 0}, row.position, {500, 110}, kButton, 50);
        auto& butons = mainButton(engine, b);
        butons.PanelSettings = settings;
        butons.PanelUpgrades = upgrades;
        butons.ButtonPlay = play;
    }
    Object& board = button(ui, "Button Leaderboard", "Best scores", {0, 1}, {235, -90}, {410, 110},
                           kButton, kSmallestText);
    mainButton(engine, board);
    auto& playButton = mainButton(engine, play);
    playButton.PanelSettings = settings;
    playButton.PanelUpgrades = upgrades;
    playButton.ButtonPlay = play;
    addMenuProgress(engine, scene, {ui, play, settings, upgrades});
    addErrorText(engine, scene);
}

}  // namespace rs
