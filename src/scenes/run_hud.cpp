// The run's heads-up display, laid out on the phone's reference canvas (1080 x 1920).
#include "scenes/run_hud.h"

#include "platform/animation.h"
#include "platform/engine.h"
#include "run/controller_money.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"
#include "run/upgrade_gains.h"
#include "scenes/scene_kit.h"
#include "scenes/sound_templates.h"

namespace rs {

namespace {

using namespace kit;

constexpr Vec2 kTopLeft{0, 1}, kTopRight{1, 1}, kTop{0.5f, 1};
constexpr Color kPanel{0.08f, 0.1f, 0.16f, 0.55f};
constexpr Color kTopRim{0.1f, 0.06f, 0.0f, 1};
constexpr float kTopRimWidth = 5;
constexpr float kFloatSeconds = 1.0f;  // how long a "+N" stays beside the balance

// Two swells, the second smaller (1.35, then 1.2), ending back at scale 1 so the line is left at
// its normal size. The clip's length has to match the time of the last key.
AnimationClip newScorePulse() {
    AnimationClip clip;
    clip.name = "New Score";
    clip.length = 1.2f;
    AnimationTrack scale;
    scale.property = AnimationTrack::Property::Scale;
    scale.keys = {{0, {1, 1, 1}},
                  {0.3f, {1.35f, 1.35f, 1}},
                  {0.6f, {1, 1, 1}},
                  {0.9f, {1.2f, 1.2f, 1}},
                  {1.2f, {1, 1, 1}}};
    clip.tracks.push_back(scale);
    return clip;
}

// The position keys are absolute, so `from` must be the spot where the text was placed. From -200
// the text climbs to -110 in one second.
AnimationClip coinChangeFloat(Vec2 from) {
    AnimationClip clip;
    clip.name = "Coins Change";
    clip.length = kFloatSeconds;
    AnimationTrack rise;
    rise.property = AnimationTrack::Property::Position;
    rise.keys = {{0, {from.x, from.y, 0}}, {kFloatSeconds, {from.x, from.y + 90, 0}}};
    AnimationTrack fade;
    fade.property = AnimationTrack::Property::Alpha;
    // Alpha is the first number of each key. The text stays opaque for 0.6 s and fades over the
    // remaining 0.4 s, while it is still rising.
    fade.keys = {{0, {1, 0, 0}}, {0.6f, {1, 0, 0}}, {kFloatSeconds, {0, 0, 0}}};
    clip.tracks = {rise, fade};
    return clip;
}

// Panels and icons of the display never take a tap: the field behind them brakes.
Object& decor(Object& ui, std::string name, Vec2 anchor, Vec2 position, Vec2 size, Color color,
              std::string sprite = "round") {
    return noTaps(image(ui, std::move(name), anchor, position, size, color, std::move(sprite)));
}

Object& scoreBoard(Object& ui, Scene& scene) {
    Object& holder = scene.create("Controller Score and Top");
    auto& score = holder.addComponent<ControllerScore_Top>();
    decor(ui, "Score Panel", kTopLeft, {250, -90}, {440, 120}, kPanel);
    Object& scoreText =
        text(ui, "Text Score", "", kTopLeft, {250, -90}, {420, 110}, 54, palette::kWhite);
    // Below the coins' "+N", which floats up beside the balance: never drawn over this line,
    // even at the height of its "NEW SCORE" pulse.
    Object& topText = text(ui, "Text Top", "", kTop, {0, -330}, {560, 100}, 50, palette::kGold);
    // It floats over the horizon, pale by day and orange at dusk: a dark rim makes the gold read
    // on any sky.
    auto& rim = topText.addComponent<Outline>();
    rim.color = kTopRim;
    rim.width = kTopRimWidth;
    topText.addComponent<Animation>().clips.push_back(newScorePulse());
    score.text_score = scoreText.getComponent<Text>();
    score.text_top = topText.getComponent<Text>();
    return holder;
}

Object& wallet(Engine& engine, Object& ui, Scene& scene, DorVorn& tapArea) {
    Object& holder = scene.create("Controller Money");
    auto& money = holder.addComponent<ControllerMoney>();
    // Beside the score panel, which ends 470 from the left.
    Object& balance = coinBalance(ui, -30, 90, {.fontSize = 52, .shade = kPanel});
    Vec2 floatFrom{-180, -200};
    Object& change = text(ui, "Text Money Change", "", kTopRight, floatFrom, {260, 90}, 52,
                          ControllerMoney::kPlusColor, TextAlign::MiddleLeft);
    change.addComponent<Animation>().clips.push_back(coinChangeFloat(floatFrom));
    change.setActive(false);
    money.text_Money = balance.getComponent<Text>();
    money.Text_plus_money_anim = change;
    money.SoundPlusMoney = oneShotSoundTemplate(engine, ClipId::Coin);
    money.SoundMinusMoney = oneShotSoundTemplate(engine, ClipId::Error);
    money.DorVornScript = tapArea;
    return holder;
}

}  // namespace

RunHud addRunHud(Engine& engine, Scene& scene, DorVorn& tapArea) {
    RunHud hud;
    Object& ui = canvas(scene, "Canvas Run");
    hud.canvas = &ui;
    hud.controllerScore = &scoreBoard(ui, scene);
    hud.controllerMoney = &wallet(engine, ui, scene, tapArea);
    // Under the best score: what the station's and the locomotive's upgrades give.
    Object& gains = noTaps(
        text(ui, "Text Upgrade Gains", "", kTop, {0, -440}, {1000, 110}, 36, palette::kWhite));
    scene.create("Upgrade Gains").addComponent<UpgradeGains>().text = gains.getComponent<Text>();
    return hud;
}

}  // namespace rs
