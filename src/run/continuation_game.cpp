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
constexpr float kCountdownPerSecond = 20;  // 100 to 0 in five seconds
}

void ContinuationGame::showPanel(bool shown) {
    if (Object* panel = PanelGameOver.get())
        if (auto* animator = panel->getComponent<Animator>())
            animator->setBool("activePanel", shown);
    if (Object* close = ButtonPanelOff.get())
        if (auto* image = close->getComponent<Image>()) image->raycastTarget = shown;
}

void ContinuationGame::update() {
    Slider* timer = slidertimer.get();
    if (!DorVorn::GameOver) {
        showPanel(false);
        if (timer) timer->setValue(100);
        return;
    }
    showPanel(true);
    if (timer)
        timer->setValue(timer->value() -
                        kCountdownPerSecond * static_cast<float>(engine().time().deltaTime));
    bool timeUp = timer && timer->value() == 0;
    if (timeUp || exitPanel) {
        activeButtons = true;
        showPanel(false);
        startSequence(LoadScene("Menu"));
    }
}

void ContinuationGame::ContinueMoney(int num) {
    ControllerMoney* money = ControllerMoneyScript.get();
    if (!money || !money->check_Purchase(static_cast<float>(num))) {
        if (ErrorsAllScene* errors = ErrorMes.get())
            errors->ShowErrorText(object().transform().position(), "NEED COINS");
        return;
    }
    money->MinusCoinsGame(static_cast<float>(num));
    resume();
}

void ContinuationGame::ContinueVideo() {
    resume();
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
}

void playRewardedVideoToContinue(Engine& engine, const Ref<ContinuationGame>& continuation) {
    AdsService& ads = engine.ads();
    Engine* e = &engine;
    ads.loadRewardedVideo([e, continuation](bool loaded, const std::string& error) {
        if (!loaded) {
            e->log().info("Failed to load RewardedAds: " + error);
            return;
        }
        e->ads().showRewardedVideo([e, continuation](AdsService::ShowResult result) {
            if (result == AdsService::ShowResult::Finished)
                if (ContinuationGame* c = continuation.get()) c->ContinueVideo();
            e->log().info("Ads finished with result: " + std::string(showResultName(result)));
        });
    });
}

}  // namespace rs
