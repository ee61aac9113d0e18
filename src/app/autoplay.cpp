// The demo player's choices and timing.
#include "app/autoplay.h"

#include <cmath>

#include "core/experience_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "run/tip_game.h"
#include "ui/panel_pop_in.h"

namespace rs {

namespace {

constexpr double kMenuPause = 1.5;      // a look at the menu before pressing Play
constexpr double kGameOverPause = 0.8;  // a moment to read the panel
constexpr double kRetapAfter = 1.0;     // a refused continue: try closing instead
constexpr double kPanelTapGap = 0.4;    // between closing one reward panel and the next
constexpr const char* kRewardOks[] = {"Button Ok (Daily Reward)", "Button Ok (New Level)"};

// A button a player could press now: on screen, shown, taking taps.
Object* pressable(Engine& engine, std::string_view name) {
    Object* o = engine.scene().find(name);
    if (!o || o->pendingRemoval()) return nullptr;
    auto* image = o->getComponent<Image>();
    if (image && !image->raycastTarget) return nullptr;
    if (auto* rect = o->getComponent<RectTransform>(); rect && rect->canvasRect().size().x <= 1)
        return nullptr;
    return engine.hitTest(engine.tapPoint(*o).value_or(Vec2{-1, -1})) == o ? o : nullptr;
}

}  // namespace

double Autoplay::brakingDistance(float speed, float timeStop, double frameDuration) {
    // The press takes one step at once; the map then moves every frame at the speed it has, and
    // a step is taken in the first frame at or after it was due, after that frame's motion.
    double distance = 0;
    double now = 0;
    double due = timeStop;
    float v = speed - 1;
    distance += v * frameDuration;  // the frame of the press moves at the lowered speed
    while (v > 0) {
        now += frameDuration;
        distance += v * frameDuration;
        if (now >= due - Sequence::kSameMoment) {
            v -= 1;
            due += timeStop;
        }
    }
    return distance;
}

double Autoplay::restingDistance(const Motion& motion, int framesLater, double frameDuration) {
    double travelled = 0;
    double now = 0;
    float v = motion.speed;
    double rise = motion.nextRise;
    for (int i = 0; i < framesLater; ++i) {
        now += frameDuration;
        travelled += v * frameDuration;
        if (motion.accelerating && v < motion.maxSpeed && now >= rise - Sequence::kSameMoment) {
            v += 1;
            rise += motion.timeAcceleration;
        }
    }
    return travelled + brakingDistance(v, motion.timeStop, frameDuration);
}

void Autoplay::watchSpeed(Engine& engine, float speed, float timeAcceleration) {
    double now = engine.time().time;
    if (lastSpeed_ >= 0 && speed > lastSpeed_) {
        // The steps keep their schedule from the first one, taken from rest. One seen out of that
        // schedule (the autoplayer came in mid-way) is taken to have been due in this frame.
        double expected = risingSince_ + (speed - 1) * timeAcceleration;
        if (lastSpeed_ == 0 || std::abs(now - expected) > timeAcceleration)
            risingSince_ = now - (speed - 1) * timeAcceleration;
    }
    lastSpeed_ = speed;
}

namespace {

// Whether a tap could wait at least one more frame without a doubt: the stop from now would
// land well short of the zone's centre even counting every frame late and a step gained.
bool surelyEarly(double toCentre, float v, float timeStop, double frameDuration) {
    double longest = timeStop * v * (v - 1) / 2 + 2 * v * frameDuration;
    double oneFrameMore = (v + 1) * (frameDuration + timeStop);
    return toCentre - longest > oneFrameMore + 1;
}

}  // namespace

FrameInput Autoplay::tapOn(Engine& engine, Object& target) {
    FrameInput input;
    auto point = engine.tapPoint(target);
    if (!point) return input;
    tapPoint_ = *point;
    input.pointer.push_back({PointerEvent::Kind::Press, tapPoint_});
    releasePending_ = true;
    lastTapAt_ = engine.time().time;
    return input;
}

bool Autoplay::waited(Engine& engine, double seconds) const {
    return engine.time().time - sceneSince_ >= seconds;
}

FrameInput Autoplay::next(Engine& engine, double frameDuration) {
    if (releasePending_) {
        releasePending_ = false;
        FrameInput input;
        input.pointer.push_back({PointerEvent::Kind::Release, tapPoint_});
        return input;
    }
    if (engine.scene().name() != scene_) {
        scene_ = engine.scene().name();
        sceneSince_ = engine.time().time;
        gameOverTaps_ = 0;
        playPressed_ = false;
        if (scene_ == "Game") ++runs_;
    }
    if (engine.modal()) return {};  // a video or a leaderboard plays itself out
    if (scene_ == "Menu") return inMenu(engine);
    if (scene_ == "Game") return inRun(engine, frameDuration);
    return {};
}

FrameInput Autoplay::inMenu(Engine& engine) {
    if (!waited(engine, kMenuPause) || playPressed_) return {};
    if (engine.time().time - lastTapAt_ < kPanelTapGap) return {};
    // Reward panels first, each once it has popped in; then the experience icons land.
    for (const char* name : kRewardOks) {
        Object* ok = pressable(engine, name);
        if (ok && settledForTaps(*ok)) return tapOn(engine, *ok);
    }
    auto* experience = engine.scene().findComponent<ExperienceController>();
    if (experience && experience->inFlight() > 0) return {};
    // One press; the scene change takes a second, and another press would only start another.
    Object* play = pressable(engine, "Button Play");
    if (!play) return {};
    playPressed_ = true;
    return tapOn(engine, *play);
}

FrameInput Autoplay::onGameOver(Engine& engine) {
    if (engine.time().time - lastTapAt_ < kGameOverPause) return {};
    if (gameOverTaps_ > 0 && engine.time().time - lastTapAt_ < kRetapAfter) return {};
    const char* choice = style_.onGameOver == "video"   ? "Button video"
                         : style_.onGameOver == "close" ? "Button turn off the lost panel"
                                                        : "Button coins";
    // A continue that did not go through (too few coins, no video): the run is over.
    if (gameOverTaps_ > 0) choice = "Button turn off the lost panel";
    Object* button = pressable(engine, choice);
    if (!button) return {};
    ++gameOverTaps_;
    return tapOn(engine, *button);
}

FrameInput Autoplay::inRun(Engine& engine, double frameDuration) {
    if (TipGame::pausegame) {
        Object* ok = pressable(engine, "Button Ok (Panel Tip)");
        return ok ? tapOn(engine, *ok) : FrameInput{};
    }
    if (DorVorn::GameOver) return onGameOver(engine);
    gameOverTaps_ = 0;
    MoveMap* map = watch_.map(engine);
    DorVorn* dorVorn = watch_.tapArea(engine);
    if (map) watchSpeed(engine, map->speed, map->time_Acceleration);
    if (!map || !dorVorn || DorVorn::Dor_Vorn || map->speed <= 0 || !map->Move_train) return {};
    Approach zone = watch_.nextZone(engine, stoppedFor_.get());
    if (!zone.found) return {};
    bool missThisOne = style_.missEvery > 0 && (stops_ + 1) % style_.missEvery == 0;
    Motion motion{map->speed, map->maxSpeed, map->time_Stop, map->time_Acceleration};
    motion.accelerating = map->speed < map->maxSpeed;
    motion.nextRise = risingSince_ + map->speed * map->time_Acceleration - engine.time().time;
    // A stop meant to fail brakes as soon as it is far enough short to be sure of missing.
    if (missThisOne && zone.toCentre - restingDistance(motion, 0, frameDuration) < 20) return {};
    // The stop lands further on with every frame of waiting, by a frame's travel or, across an
    // acceleration step, by a whole braking step more: tap in the frame that lands nearest the
    // zone's centre.
    if (!missThisOne) {
        if (surelyEarly(zone.toCentre, map->speed, map->time_Stop, frameDuration)) return {};
        double now = zone.toCentre - restingDistance(motion, 0, frameDuration);
        if (now > 0) {
            double later = zone.toCentre - restingDistance(motion, 1, frameDuration);
            if (std::abs(later) < std::abs(now)) return {};
        }
    }
    ++stops_;
    // A zone missed on purpose is tried again after the continue.
    if (!missThisOne) stoppedFor_ = zone.zone;
    return tapOn(engine, dorVorn->object());
}

}  // namespace rs
