// The demo player: plays the whole game as a player could, from what is on the screen. In a run it
// taps exactly when a stop begun now would come to rest well inside the next zone.
#pragma once

#include <string>

#include "platform/input.h"
#include "platform/ref.h"

namespace rs {

class Engine;
class Object;

struct AutoplayStyle {
    int missEvery = 0;                 // let every N-th stop fail on purpose; 0: never
    std::string onGameOver = "coins";  // "coins", "video" or "close"
};

class Autoplay {
public:
    explicit Autoplay(AutoplayStyle style = {}) : style_(std::move(style)) {}

    // The input to add to the coming frame of `frameDuration` seconds.
    FrameInput next(Engine& engine, double frameDuration);

    // Distance the map travels from a tap in the coming frame to rest, frame by frame as the
    // engine runs it: the first step at the press, one more each time `timeStop` has passed.
    static double brakingDistance(float speed, float timeStop, double frameDuration);

    int stopsBegun() const { return stops_; }
    int runsStarted() const { return runs_; }

private:
    FrameInput inMenu(Engine& engine);
    FrameInput inRun(Engine& engine, double frameDuration);
    FrameInput onGameOver(Engine& engine);
    FrameInput tapOn(Engine& engine, Object& target);
    bool waited(Engine& engine, double seconds) const;

    AutoplayStyle style_;
    bool releasePending_ = false;
    Vec2 tapPoint_;
    std::string scene_;
    double sceneSince_ = 0;
    double lastTapAt_ = -1;
    int stops_ = 0;
    int runs_ = 0;
    int gameOverTaps_ = 0;
    bool playPressed_ = false;
};

}  // namespace rs
