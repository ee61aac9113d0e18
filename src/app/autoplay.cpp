// The demo player's choices and timing.
#include "app/autoplay.h"

#include <cmath>

#include "core/experience_controller.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "run/check_points.h"
#include "run/controller_platform.h"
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

struct Approach {
    double toCentre = 0;  // how far the check points' midpoint is behind the next zone's centre
    bool found = false;
};

// The nearest stopping zone ahead of the train's check points.
Approach nextZone(Engine& engine) {
    Approach out;
    Object* trains = engine.scene().find("Trains");
    auto* platform = trains ? trains->getComponent<ControllerPlatform>() : nullptr;
    if (!platform || !platform->script_check1 || !platform->script_check2) return out;
    float mid = (platform->script_check1->object().transform().position().z +
                 platform->script_check2->object().transform().position().z) *
                0.5f;
    for (auto& o : engine.scene().objects()) {
        if (o->name != kStoppingZoneName || !o->activeInHierarchy()) continue;
        float ahead = o->transform().position().z - mid;
        if (ahead <= 0.5f) continue;  // the zone we are at or have passed
        if (!out.found || ahead < out.toCentre) out = {ahead, true};
    }
    return out;
}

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
    // a step is taken in the first frame at or after each wait, after that frame's motion.
    double distance = 0;
    double now = 0;
    double wake = timeStop;
    float v = speed - 1;
    distance += v * frameDuration;  // the frame of the press moves at the lowered speed
    while (v > 0) {
        now += frameDuration;
        distance += v * frameDuration;
        if (now >= wake - 1e-9) {
            v -= 1;
            wake = now + timeStop;
        }
    }
    return distance;
}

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
    auto* map = engine.scene().findComponent<MoveMap>();
    auto* dorVorn = engine.scene().findComponent<DorVorn>();
    if (!map || !dorVorn || DorVorn::Dor_Vorn || map->speed <= 0 || !map->Move_train) return {};
    Approach zone = nextZone(engine);
    if (!zone.found) return {};
    bool missThisOne = style_.missEvery > 0 && (stops_ + 1) % style_.missEvery == 0;
    double stop = brakingDistance(map->speed, map->time_Stop, frameDuration);
    // Waiting one more frame moves the stop a frame's travel further on: tap in the frame that
    // lands closest to the zone's centre. A stop meant to fail brakes as soon as it can.
    double late = zone.toCentre - stop;
    if (!missThisOne && late > map->speed * frameDuration * 0.5) return {};
    if (missThisOne && late < 20) return {};  // far enough short to be sure of missing
    ++stops_;
    return tapOn(engine, dorVorn->object());
}

}  // namespace rs
