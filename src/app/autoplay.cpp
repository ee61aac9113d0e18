// The demo player's choices and timing.
#include "app/autoplay.h"

#include <cmath>
#include <limits>

#include "core/experience_controller.h"
#include "core/player_state.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/controller_score_top.h"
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
constexpr double kTipReading = 4.0;  // a newcomer reads the tip before closing it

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

AutoplayStyle AutoplayStyle::from(const Options& options) {
    AutoplayStyle style(options.autoplayMiss, options.autoplayContinue);
    if (options.autoplaySigmaMs)
        style.skill = TapSkill{*options.autoplaySigmaMs, options.autoplayBiasMs};
    style.seed = options.seed.value_or(1);
    return style;
}

double TapScatter::uniform() {
    // SplitMix64: the top 53 bits, never 0 or 1.
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return (static_cast<double>(z >> 11) + 0.5) / 9007199254740992.0;
}

double TapScatter::gaussian() {
    // Box and Muller, one of the pair: a draw per stop is all a session needs.
    double u = uniform(), v = uniform();
    return std::sqrt(-2 * std::log(u)) * std::cos(2 * 3.14159265358979323846 * v);
}

double Autoplay::humanDelay() {
    return (style_.skill->biasMs + style_.skill->sigmaMs * scatter_.gaussian()) / 1000.0;
}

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

// Frames from the coming one to the tap that comes to rest nearest the zone's centre, when that
// is at most `horizon` frames away; 0 also once it has gone by.
std::optional<int> idealFramesAhead(const Autoplay::Motion& motion, double toCentre, int horizon,
                                    double frameDuration) {
    auto shortOf = [&](int k) {
        return toCentre - Autoplay::restingDistance(motion, k, frameDuration);
    };
    if (shortOf(horizon) > 0) return std::nullopt;
    double before = shortOf(0);
    if (before <= 0) return 0;
    for (int k = 1; k <= horizon; ++k) {
        double d = shortOf(k);
        if (d <= 0) return std::abs(d) < before ? k : k - 1;
        before = d;
    }
    return horizon;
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
    if (!queued_.empty()) {
        FrameInput input = std::move(queued_.front());
        queued_.erase(queued_.begin());
        return input;
    }
    if (engine.scene().name() != scene_) {
        scene_ = engine.scene().name();
        sceneSince_ = engine.time().time;
        gameOverTaps_ = 0;
        playPressed_ = false;
        errandStep_ = 0;
        if (scene_ == "Game") {
            ++runs_;
            bestBefore_ = engine.store().getInt(keys::kTopScore);
        }
        if (scene_ == "Menu") {
            errandsThisVisit_ = 0;
            noteErrandOutcome(engine);
        }
    }
    if (engine.modal()) return {};  // a video or a leaderboard plays itself out
    if (scene_ == "Menu") return inMenu(engine);
    if (scene_ == "Game") return inRun(engine, frameDuration);
    if (scene_ == "Shop") return inShop(engine);
    if (scene_ == "Create Train") return inDepot(engine);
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
    if (FrameInput input; errandInMenu(engine, input)) return input;
    // One press; the scene change takes a second, and another press would only start another.
    Object* play = pressable(engine, "Button Play");
    if (!play) return {};
    playPressed_ = true;
    return tapOn(engine, *play);
}

bool Autoplay::nearBest(Engine& engine) const {
    auto* score = engine.scene().findComponent<ControllerScore_Top>();
    // Before there is a best to beat, a run is not worth coins.
    return score && bestBefore_ > 0 && score->Score * 4 >= bestBefore_ * 3;
}

FrameInput Autoplay::onGameOver(Engine& engine) {
    if (engine.time().time - lastTapAt_ < kGameOverPause) return {};
    if (gameOverTaps_ > 0 && engine.time().time - lastTapAt_ < kRetapAfter) return {};
    std::string_view style = style_.onGameOver;
    if (style_.skill) style = nearBest(engine) ? "coins" : "close";
    const char* choice = style == "video"   ? "Button video"
                         : style == "close" ? "Button turn off the lost panel"
                                            : "Button coins";
    // A continue that did not go through (too few coins, no video): the run is over.
    if (gameOverTaps_ > 0) choice = "Button turn off the lost panel";
    Object* button = pressable(engine, choice);
    if (!button) return {};
    ++gameOverTaps_;
    return tapOn(engine, *button);
}

bool Autoplay::humanTapDue(Engine& engine, const Approach& zone, const Motion& motion,
                           double frameDuration) {
    double now = engine.time().time;
    if (plannedFor_.get() != zone.zone) {
        // Past the ideal moment of the zone planned for, the late tap still comes, past it.
        if (plannedFor_ && idealPassed_) return true;
        plannedFor_ = zone.zone;
        plannedDelay_ = humanDelay();
        plannedAt_ = std::numeric_limits<double>::infinity();
        idealPassed_ = false;
    }
    if (!idealPassed_) {
        // Far enough ahead to plan a tap that comes early by as much as the scatter allows.
        double lead = std::max(0.0, -(style_.skill->biasMs - 4 * style_.skill->sigmaMs)) / 1000.0;
        int horizon = std::min(240, static_cast<int>(std::ceil(lead / frameDuration)) + 2);
        if (auto k = idealFramesAhead(motion, zone.toCentre, horizon, frameDuration)) {
            plannedAt_ = now + *k * frameDuration + plannedDelay_;
            idealPassed_ = *k == 0;
        }
    }
    return now >= plannedAt_ - frameDuration / 2;
}

FrameInput Autoplay::inRun(Engine& engine, double frameDuration) {
    if (TipGame::pausegame) {
        if (style_.skill && !waited(engine, kTipReading)) return {};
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
    if (style_.skill && !missThisOne) {
        if (!humanTapDue(engine, zone, motion, frameDuration)) return {};
        ++stops_;
        stoppedFor_ = plannedFor_;
        plannedFor_ = {};
        return tapOn(engine, dorVorn->object());
    }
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
