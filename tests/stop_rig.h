// A bare run: the real stop-judging, wallet, score and ramp components around a movable zone.
#pragma once

#include "core/game_manager.h"
#include "game_fixture.h"
#include "platform/animation.h"
#include "platform/collider.h"
#include "platform/ui.h"
#include "run/button_continue_coin.h"
#include "run/check_points.h"
#include "run/controller_level.h"
#include "run/controller_money.h"
#include "run/controller_platform.h"
#include "run/controller_score_top.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "scenes/sound_templates.h"

namespace rs::testing {

// Builds a small scene around one movable trigger box, so a test can have stops judged without a
// moving train. The constructor writes a save, loads the scene and runs a frame; build() creates
// the components, links them to each other and fills the pointers the tests read. A test then
// moves the box with coverChecks(), which also runs the frames the triggers need, and stopWith()
// asks the platform to judge what is covered.
class StopRig : public GameFixture {
public:
    StopRig() {
        // The save has to be there before the scene loads, so that components reading it as they
        // start find a first-run state, not an empty store.
        writeFirstRunState(store);
        // The builder captures this rig because build() fills its pointers; they stay null until
        // loadSceneNow() has run it.
        engine.registerScene("Stop Rig", [this](Engine& e, Scene& s) { build(e, s); });
        engine.loadSceneNow("Stop Rig");
        frames(1);
    }

    // Puts the stopping zone over both check points, one, or neither, and lets triggers run.
    enum class Cover { Both, FirstOnly, SecondOnly, None };
    void coverChecks(Cover cover) {
        // The zone is 4 long, so it reaches 2 each way, and the check points sit at 1.5 and -1.5.
        // At z = 0 it spans -2 to 2 and covers both; at 2.5 it spans 0.5 to 4.5 and holds the
        // first alone; at -2.5 the second alone; at 100 neither.
        float z = cover == Cover::Both         ? 0
                  : cover == Cover::FirstOnly  ? 2.5f
                  : cover == Cover::SecondOnly ? -2.5f
                                               : 100;
        zone->transform().setLocalPosition({0, 0, z});
        frames(2);
    }
    // A good or bad stop as the map's braking ends it.
    void stopWith(Cover cover) {
        // Order matters: the check points must have met the zone, in the frames run here, before
        // the platform judges by them.
        coverChecks(cover);
        platform->check();
    }
    // The train leaves the zone: the second check point settles the platform.
    void leaveZone() { coverChecks(Cover::None); }

    Object* zone = nullptr;
    ControllerPlatform* platform = nullptr;
    Check_1* check1 = nullptr;
    Check_2* check2 = nullptr;
    ControllerMoney* money = nullptr;
    ControllerScore_Top* score = nullptr;
    ControllerLevel* level = nullptr;
    ButtonContinueCoin* continueCoin = nullptr;
    MoveMap* map = nullptr;
    DorVorn* dorVorn = nullptr;
    Text* balanceText = nullptr;
    Text* changeText = nullptr;
    Text* topText = nullptr;

private:
    void build(Engine& e, Scene& s) {
        Object& mapObject = s.create("Map Move");
        map = &mapObject.addComponent<MoveMap>();
        Object& tap = s.create("Tap Area");
        tap.addComponent<BoxCollider>().setTrigger(true);
        dorVorn = &tap.addComponent<DorVorn>();
        dorVorn->MoveMapScript = *map;

        Object& trains = s.create("Trains");
        platform = &trains.addComponent<ControllerPlatform>();
        check1 = &checkPoint(trains, "Check 1", 1.5f).addComponent<Check_1>();
        check2 = &checkPoint(trains, "Check 2", -1.5f).addComponent<Check_2>();
        zone = &s.create(std::string(kStoppingZoneName));
        auto& zoneBox = zone->addComponent<BoxCollider>();
        zoneBox.setTrigger(true);
        zoneBox.setSize({2, 2, 4});
        // Starts far off, spanning 98 to 102, so the constructor's first frame touches neither
        // check point.
        zone->transform().setLocalPosition({0, 0, 100});

        Object& canvasObject = s.create("Canvas");
        canvasObject.addComponent<RectTransform>();
        canvasObject.addComponent<Canvas>();
        balanceText = &textChild(canvasObject, "Balance");
        Object& change = canvasObject.createChild("Change");
        change.addComponent<RectTransform>();
        changeText = &change.addComponent<Text>();
        AnimationClip clip;
        clip.name = "Coins Change";
        clip.length = 1.0f;
        change.addComponent<Animation>().clips.push_back(clip);
        change.setActive(false);
        topText = &textChild(canvasObject, "Top");
        AnimationClip pulse;
        pulse.name = "New Score";
        pulse.length = 0.5f;
        topText->object().addComponent<Animation>().clips.push_back(pulse);

        money = &s.create("Controller Money").addComponent<ControllerMoney>();
        money->text_Money = *balanceText;
        money->Text_plus_money_anim = change;
        money->SoundPlusMoney = oneShotSoundTemplate(e, ClipId::Coin);
        money->SoundMinusMoney = oneShotSoundTemplate(e, ClipId::Error);
        money->DorVornScript = *dorVorn;
        score = &s.create("Controller Score and Top").addComponent<ControllerScore_Top>();
        score->text_top = *topText;
        level = &s.create("Controller Level").addComponent<ControllerLevel>();
        level->ControllerScore_Top_Script = *score;
        level->MoveMapScript = *map;
        continueCoin = &s.create("Button coins").addComponent<ButtonContinueCoin>();

        // Linked last because the platform was created before the controllers it refers to.
        platform->ControllerScore_TopScript = *score;
        platform->ControllerMoneyScript = *money;
        platform->moveMapScript = *map;
        platform->ControllerLevelScript = *level;
        platform->ButtonContinueCoinScript = *continueCoin;
    }
    // Makes a trigger box 0.3 across at the given z under the trains and returns its object, so
    // the caller can add Check_1 or Check_2.
    Object& checkPoint(Object& trains, const char* name, float z) {
        Object& o = trains.createChild(name);
        o.transform().setLocalPosition({0, 0, z});
        auto& box = o.addComponent<BoxCollider>();
        box.setTrigger(true);
        box.setSize({0.3f, 0.3f, 0.3f});
        return o;
    }
    Text& textChild(Object& parent, const char* name) {
        Object& o = parent.createChild(name);
        o.addComponent<RectTransform>();
        return o.addComponent<Text>();
    }
};

}  // namespace rs::testing
