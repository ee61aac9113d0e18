// The game-over panel and the two ways of continuing a lost run.
#include "run/continuation_game.h"

#include "menu/transition_between_scenes.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/check_points.h"
#include "run/controller_money.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "ui/errors_all_scene.h"

namespace rs {

namespace {

constexpr double kCountdownSeconds = 5;
constexpr double kCountdownPerSecond = 20;  // 100 to 0 in five seconds

// A continue is only for a lost run that is not being left already.
bool lostAndStaying() {
    return DorVorn::GameOver && !ContinuationGame::activeButtons;
}

}  // namespace

void ContinuationGame::showPanel(bool shown) {
    if (Object* panel = PanelGameOver.get())
        if (auto* animator = panel->getComponent<Animator>())
            animator->setBool("activePanel", shown);
    if (Object* close = ButtonPanelOff.get())
        if (auto* image = close->getComponent<Image>()) image->raycastTarget = shown;
}

void ContinuationGame::update() {
    // Once the run is being left there is one scene change under way and nothing more to do.
    if (activeButtons) return;
    Slider* timer = slidertimer.get();
    if (!DorVorn::GameOver) {
        showPanel(false);
        secondsLeft_ = kCountdownSeconds;
        waitingForVideo_ = false;
        if (timer) timer->setValue(100);
        return;
    }
    showPanel(true);
    if (!waitingForVideo_) {
        secondsLeft_ -= engine().time().deltaTime;
        if (secondsLeft_ <= 1e-9) secondsLeft_ = 0;
    }
    if (timer) timer->setValue(static_cast<float>(secondsLeft_ * kCountdownPerSecond));
    if (secondsLeft_ == 0 || exitPanel) {
        activeButtons = true;
        showPanel(false);
        startSequence(LoadScene("Menu"));
    }
}

void ContinuationGame::ContinueMoney(int num) {
    // The panel's buttons stand under a finger while it shrinks away: a second tap is no second
    // continue, and neither is one while the run is being left.
    if (!lostAndStaying()) return;
    ControllerMoney* money = ControllerMoneyScript.get();
    if (!money || !money->check_Purchase(static_cast<float>(num))) {
        if (ErrorsAllScene* errors = ErrorMes.get())
            errors->ShowErrorText(object().transform().position(), "NEED COINS");
        return;
    }
    StoreAction payment(engine().store());
    money->MinusCoinsGame(static_cast<float>(num));
    resume();
}

void ContinuationGame::ContinueVideo() {
    if (lostAndStaying()) resume();
}

void ContinuationGame::resume() {
    if (MoveMap* map = MoveMapScript.get()) {
        map->Move_train = true;
        map->Dor_vorn = false;
        startSequence(map->Acceleration_Map());
    }
    DorVorn::GameOver = false;
    DorVorn::Dor_Vorn = false;
}

Sequence ContinuationGame::LoadScene(std::string name) {
    return delayedSceneChange(*this, name);
}

void ContinuationGame::fields(FieldVisitor& v) {
    v.field("PanelGameOver", PanelGameOver);
    v.field("ButtonPanelOff", ButtonPanelOff);
    v.field("slidertimer", slidertimer);
    v.field("exitPanel", exitPanel);
    v.field("MoveMapScript", MoveMapScript);
    v.field("ControllerMoneyScript", ControllerMoneyScript);
    v.field("ErrorMes", ErrorMes);
    v.field("secondsLeft", secondsLeft_);
    v.field("waitingForVideo", waitingForVideo_);
}

bool ContinuationGame::beginWaitingForVideo() {
    if (waitingForVideo_) return false;
    waitingForVideo_ = true;
    return true;
}

void playRewardedVideoToContinue(Engine& engine, const Ref<ContinuationGame>& continuation) {
    // A video is a continue: only for a lost run that is not being left.
    if (!lostAndStaying()) return;
    // One video at a time: another tap while it loads asks for nothing more.
    if (ContinuationGame* c = continuation.get(); c && !c->beginWaitingForVideo()) return;
    auto answered = [continuation] {
        if (ContinuationGame* c = continuation.get()) c->endWaitingForVideo();
    };
    AdsService& ads = engine.ads();
    Engine* e = &engine;
    ads.loadRewardedVideo([e, continuation, answered](bool loaded, const std::string& error) {
        if (!loaded) {
            answered();
            e->log().info("Failed to load RewardedAds: " + error);
            if (ContinuationGame* c = continuation.get(); c && lostAndStaying())
                if (ErrorsAllScene* errors = c->ErrorMes.get())
                    errors->ShowErrorText(c->object().transform().position(),
                                          std::string(kNoVideoText));
            return;
        }
        // Paid for meanwhile, or closed: the player has chosen, and a video now would only
        // cover the run (or the menu) and pay nothing.
        if (!lostAndStaying()) {
            answered();
            return;
        }
        e->ads().showRewardedVideo([e, continuation, answered](AdsService::ShowResult result) {
            answered();
            if (result == AdsService::ShowResult::Finished)
                if (ContinuationGame* c = continuation.get()) c->ContinueVideo();
            e->log().info("Ads finished with result: " + std::string(showResultName(result)));
        });
    });
}

}  // namespace rs
