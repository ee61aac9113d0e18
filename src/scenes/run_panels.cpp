// The run's panels, laid out on the phone's reference canvas (1080 x 1920).
#include "scenes/run_panels.h"

#include "menu/controller_butons.h"
#include "menu/transition_between_scenes.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "run/button_continue_coin.h"
#include "run/continuation_game.h"
#include "run/controller_money.h"
#include "run/move_map.h"
#include "run/tip_game.h"
#include "scenes/scene_kit.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {

using namespace kit;

// Anchors are fractions of the parent's rectangle, with {0, 0} at the bottom left and {1, 1} at
// the top right, so a position given with this one is an offset from the parent's middle.
constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr Color kPanel{0.1f, 0.13f, 0.22f, 0.94f};
constexpr Color kCoinButton{0.95f, 0.66f, 0.1f, 1};
constexpr Color kVideoButton{0.25f, 0.6f, 0.95f, 1};
constexpr Color kCloseButton{0.85f, 0.25f, 0.22f, 1};
constexpr Color kOkButton{0.3f, 0.75f, 0.35f, 1};
constexpr Color kDim{0, 0, 0, 0.55f};

// Two keys a quarter of a second apart. Equal ends make a clip that just holds one size, which is
// how "Panel Hidden" keeps its panel at nothing.
AnimationClip scaleClip(const char* name, float from, float to) {
    AnimationClip clip;
    clip.name = name;
    clip.length = 0.25f;
    AnimationTrack scale;
    scale.property = AnimationTrack::Property::Scale;
    scale.keys = {{0, {from, from, 1}}, {0.25f, {to, to, 1}}};
    clip.tracks.push_back(scale);
    return clip;
}

// The panel pops in while "activePanel" is true and shrinks away when it goes false.
void animateByActivePanel(Object& panel) {
    auto& animation = panel.addComponent<Animation>();
    // The clip names here must match those in stateClips below, which ties each animator state to
    // its clip by name.
    animation.clips = {scaleClip("Panel Hidden", 0, 0), scaleClip("Panel Show", 0, 1),
                       scaleClip("Panel Hide", 1, 0)};
    auto& animator = panel.addComponent<Animator>();
    animator.stateClips = {
        {"Hidden", "Panel Hidden"}, {"Shown", "Panel Show"}, {"Hiding", "Panel Hide"}};
    // No transition leads back to "Hidden": a closed panel stays in "Hiding", whose clip ends at
    // scale 0, and it can open again straight from there.
    animator.transitions = {{"Hidden", "Shown", "activePanel", true, false},
                            {"Hiding", "Shown", "activePanel", true, false},
                            {"Shown", "Hiding", "activePanel", false, false}};
    animator.state = "Hidden";
    // Scale 0 from the moment of building, so the panel does not depend on the animator's first
    // step to be out of sight.
    panel.transform().setLocalScale({0, 0, 1});
}

// T needs the fields SoundObj, DefaultSprite and InputSprite. Both sprites are the "round" that
// button() already draws, so a press does not swap the picture. The component comes back so that
// the caller can set the links particular to it.
template <class T>
T& pressable(Engine& engine, Object& button) {
    auto& component = button.addComponent<T>();
    component.SoundObj = pressSound(engine);
    component.DefaultSprite = "round";
    component.InputSprite = "round";
    return component;
}

}  // namespace

// Returns the full-screen holder, not the visible panel. ContinuationGame sits on the holder,
// which keeps its full size while the animation scales the panel below it down to 0.
Object& addGameOverPanel(Engine& engine, Object& canvas, MoveMap& map, ControllerMoney& money,
                         ErrorsAllScene& errors) {
    Object& holder = canvas.createChild("Game Over");
    holder.addComponent<RectTransform>().stretch();
    auto& continuation = holder.addComponent<ContinuationGame>();
    continuation.MoveMapScript = map;
    continuation.ControllerMoneyScript = money;
    continuation.ErrorMes = errors;

    Object& panel = image(holder, "Panel Game Over", kCentre, {0, 60}, {900, 980}, kPanel, "panel");
    animateByActivePanel(panel);
    // Moved 40 to the left to clear the close button: the text's box ends 310 right of the panel's
    // middle, and the button begins at 325.
    text(panel, "Text Lost", "Missed the platform!", {0.5f, 1}, {-40, -110}, {700, 110}, 56,
         palette::kWhite);
    text(panel, "Text Continue", "Continue the run?", {0.5f, 1}, {0, -215}, {820, 80}, 46,
         {0.8f, 0.85f, 0.95f, 1});
    Object& timer = panel.createChild("Slider Timer");
    timer.addComponent<RectTransform>().place({0.5f, 1}, {0, -320}, {760, 44});
    auto& slider = timer.addComponent<Slider>();
    // The range is set before the value, and the bar starts full at 100.
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.setValue(100);
    slider.fillColor = {1.0f, 0.8f, 0.2f, 1};
    continuation.slidertimer = slider;

    Object& coins =
        button(panel, "Button coins", "200 coins", kCentre, {0, 10}, {700, 180}, kCoinButton, 60);
    auto& coinButton = pressable<ButtonContinueCoin>(engine, coins);
    coinButton.ContinuationGameScript = continuation;
    // button() names its caption child "Text"; this lookup relies on that name and must change
    // with it.
    coinButton.textminuscoins = coins.findChild("Text")->getComponent<Text>();
    Object& video = button(panel, "Button video", "Watch a video", kCentre, {0, -220}, {700, 180},
                           kVideoButton, 60);
    pressable<ButtonContinueVideo>(engine, video).Continuation_GameScript = continuation;
    Object& close = button(panel, "Button turn off the lost panel", "X", {1, 1}, {-70, -70},
                           {110, 110}, kCloseButton, 64);
    // Set up without pressable(), so this button is given no press sound or sprites here.
    close.addComponent<ButtonPanelOff>().Continuation_GameScript = continuation;
    // These links come last because the panel and its close button did not exist when the
    // component was added.
    continuation.PanelGameOver = panel;
    continuation.ButtonPanelOff = close;
    return holder;
}

Object& addFirstRunTip(Engine& engine, Object& canvas, TransitionBetweenScenes& fade) {
    Object& tip = canvas.createChild("Tip");
    tip.addComponent<RectTransform>().stretch();
    auto& tipGame = tip.addComponent<TipGame>();
    tipGame.TransitionBetweenScenesScript = fade;
    // Far larger than the 1080 x 1920 reference, so the dimming still reaches the edges on screens
    // of other proportions. It is not passed to noTaps(), unlike the display's decor.
    image(tip, "Tip Shade", kCentre, {0, 0}, {3000, 4000}, kDim, "");
    // Low on the screen, under the locomotive: its markers show just above the card as the tip
    // names them, with the line ahead to the first platform.
    constexpr Vec2 kBottom{0.5f, 0};
    // The title, text and button are all placed relative to this, so changing it moves the card as
    // a whole. At 430 a card 820 high reaches from 20 to 840 above the bottom edge.
    constexpr float kCard = 430;  // the card's middle, up from the bottom edge
    image(tip, "Tip Card", kBottom, {0, kCard}, {920, 820}, kPanel, "panel");
    text(tip, "Tip Title", "How to stop", kBottom, {0, kCard + 320}, {860, 110}, 68,
         palette::kGold);
    text(tip, "Tip Text",
         "Tap anywhere to brake. The train slows down step by step, so brake early: it must "
         "come to rest with both of its markers inside the yellow stopping zone of the "
         "platform. The markers are the two glowing blue bars across the locomotive.",
         kBottom, {0, kCard + 35}, {840, 470}, 44, palette::kWhite);
    Object& ok = button(tip, "Button Ok (Panel Tip)", "OK", kBottom, {0, kCard - 290}, {420, 150},
                        kOkButton, 64);
    // The same set-up as pressable(), written out because this component's fields have other
    // names.
    auto& butons = ok.addComponent<ControllerButons>();
    butons.Sound = pressSound(engine);
    butons.DefaultButton = "round";
    butons.InputButton = "round";
    tipGame.ButtonOk = ok;
    return tip;
}

}  // namespace rs
