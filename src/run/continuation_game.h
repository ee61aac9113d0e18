// The game-over panel: a countdown, and a continue for coins or a video, or back to the menu.
#pragma once

#include <string>

#include "platform/component.h"

namespace rs {

class Slider;
class MoveMap;
class ControllerMoney;
class ErrorsAllScene;

class ContinuationGame : public ComponentOf<ContinuationGame> {
public:
    static constexpr std::string_view kTypeName = "ContinuationGame";

    Ref<Object> PanelGameOver;   // its animation controller's "activePanel" shows it
    Ref<Object> ButtonPanelOff;  // the close button, tappable only while the panel is shown
    Ref<Slider> slidertimer;     // the countdown, 100 down to 0 in five seconds
    // True once the lost run is being left for the menu.
    static inline bool activeButtons = false;
    bool exitPanel = false;
    Ref<MoveMap> MoveMapScript;
    Ref<ControllerMoney> ControllerMoneyScript;
    Ref<ErrorsAllScene> ErrorMes;

    void awake() override { activeButtons = false; }
    void update() override;
    // The paid continue; refused with "NEED COINS" when the wallet cannot pay.
    void ContinueMoney(int num);
    // The continue after a finished video.
    void ContinueVideo();
    Sequence LoadScene(std::string name);
    // While a video asked for is loading or playing, the countdown holds: the player is busy
    // with the video and the run must not slip away meanwhile. False when one is pending.
    bool beginWaitingForVideo();
    void endWaitingForVideo() { waitingForVideo_ = false; }

    void fields(FieldVisitor& v) override;

private:
    void showPanel(bool shown);
    void resume();
    // Counted in double seconds, which the slider only shows: a float summing frame times would
    // end the countdown a frame early or late at some frame rates.
    double secondsLeft_ = 5;
    bool waitingForVideo_ = false;
};

// Starts a rewarded video; a finished one continues the run on `continuation`.
void playRewardedVideoToContinue(Engine& engine, const Ref<ContinuationGame>& continuation);

}  // namespace rs
