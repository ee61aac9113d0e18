// The demo player: plays the whole game as a player could, from what is on the screen. In a run it
// taps in the frame whose stop comes to rest nearest the next zone's centre, looking ahead through
// the acceleration steps still to come.
#pragma once

#include <string>

#include "app/run_watch.h"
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
    // engine runs it: the first step at the press, one more each time `timeStop` has passed since
    // the one before was due.
    static double brakingDistance(float speed, float timeStop, double frameDuration);

    // The run's motion as the autoplayer sees it between two frames.
    struct Motion {
        float speed = 0, maxSpeed = 0;
        float timeStop = 0, timeAcceleration = 0;
        bool accelerating = false;  // the speed is still rising towards maxSpeed
        double nextRise = 0;        // game time the next acceleration step is due, from now
    };
    // Distance to rest from now when the tap comes `framesLater` frames after the coming one,
    // the acceleration going on meanwhile.
    static double restingDistance(const Motion& motion, int framesLater, double frameDuration);

    int stopsBegun() const { return stops_; }
    int runsStarted() const { return runs_; }

private:
    FrameInput inMenu(Engine& engine);
    FrameInput inRun(Engine& engine, double frameDuration);
    FrameInput onGameOver(Engine& engine);
    FrameInput tapOn(Engine& engine, Object& target);
    bool waited(Engine& engine, double seconds) const;
    // Follows the acceleration steps as they come, to know when the next one is due.
    void watchSpeed(Engine& engine, float speed, float timeAcceleration);

    AutoplayStyle style_;
    RunWatch watch_;
    bool releasePending_ = false;
    Vec2 tapPoint_;
    std::string scene_;
    double sceneSince_ = 0;
    double lastTapAt_ = -1;
    int stops_ = 0;
    int runs_ = 0;
    int gameOverTaps_ = 0;
    bool playPressed_ = false;
    Ref<Object> stoppedFor_;  // the zone of the last stop begun
    float lastSpeed_ = -1;
    double risingSince_ = 0;  // when the first step of the acceleration now under way was due
};

}  // namespace rs
