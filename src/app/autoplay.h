// The demo player: plays the whole game as a player could, from what is on the screen. In a run it
// taps in the frame whose stop comes to rest nearest the next zone's centre, looking ahead through
// the acceleration steps still to come. Given a skill it plays as a new player would instead: its
// taps land off that frame by a bias and a seeded Gaussian scatter, it reads the tip, spends its
// coins in the shop and on upgrades, and puts a bought locomotive at the head of its train.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run_watch.h"
#include "platform/input.h"
#include "platform/ref.h"

namespace rs {

class Engine;
class Object;

// How far a human's taps land from the best frame: a bias the player never makes up for, plus a
// Gaussian scatter.
struct TapSkill {
    double sigmaMs = 60;
    double biasMs = 40;
};

struct AutoplayStyle {
    AutoplayStyle(int every = 0, std::string gameOver = "coins")
        : missEvery(every), onGameOver(std::move(gameOver)) {}
    // The style the command line asks for.
    static AutoplayStyle from(const Options& options);

    int missEvery = 0;       // let every N-th stop fail on purpose; 0: never
    std::string onGameOver;  // "coins", "video" or "close"
    // With a skill the player is a newcomer: human timing, and it spends what it earns. Its
    // game-over choice is its own then: coins when the run is near its best, else close.
    std::optional<TapSkill> skill;
    std::uint32_t seed = 1;  // the scatter's; the same seed gives the same session
};

// The scatter's source: a small generator of its own, so that the game's random numbers run as
// they would without it, and the same on every standard library.
class TapScatter {
public:
    explicit TapScatter(std::uint32_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    double uniform();   // in (0, 1)
    double gaussian();  // mean 0, deviation 1

private:
    std::uint64_t state_;
};

class Autoplay {
public:
    explicit Autoplay(AutoplayStyle style = {}) : style_(std::move(style)), scatter_(style_.seed) {}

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

    // What a newcomer buys next: a model's product id, or one of the upgrade buttons' names.
    struct Errand {
        enum class Kind { None, Model, Upgrade, Depot } kind = Kind::None;
        std::string what;
        int price = 0;
    };
    // The cheapest useful thing the saved progress allows: a model not owned yet with room in
    // the depot, or the next station or braking step; a bought locomotive not at the head of the
    // train comes first. `kind` None when nothing is left.
    static Errand nextErrand(Engine& engine);

private:
    FrameInput inMenu(Engine& engine);
    FrameInput inRun(Engine& engine, double frameDuration);
    FrameInput onGameOver(Engine& engine);
    // The newcomer's errands between runs: false when it is time to press Play.
    bool errandInMenu(Engine& engine, FrameInput& input);
    FrameInput inShop(Engine& engine);
    FrameInput inDepot(Engine& engine);
    FrameInput leaveScene(Engine& engine);
    FrameInput dragList(Engine& engine, float fromY, float toY);
    // The tap's lateness in the coming stop, in seconds, drawn once per stop.
    double humanDelay();
    // Whether the human tap planned for `zone` lands in the coming frame.
    bool humanTapDue(Engine& engine, const Approach& zone, const Motion& motion,
                     double frameDuration);
    bool nearBest(Engine& engine) const;
    // Back in the menu: an errand that changed nothing is not tried again this session.
    void noteErrandOutcome(Engine& engine);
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

    TapScatter scatter_;
    int bestBefore_ = 0;  // the best score when the run began
    // The human tap planned for the zone ahead: when it lands, in game time.
    Ref<Object> plannedFor_;
    double plannedDelay_ = 0;
    double plannedAt_ = 0;
    bool idealPassed_ = false;

    Errand errand_;                  // under way, across the scenes it takes
    std::set<std::string> refused_;  // errands that came to nothing this session
    int errandsThisVisit_ = 0;
    int errandStep_ = 0;
    int errandBefore_ = 0;            // the coins before an upgrade was tapped
    std::vector<FrameInput> queued_;  // the frames of a drag still to come
};

}  // namespace rs
