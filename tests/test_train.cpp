// The player's train: built from the saved slots, coupled by sliding, handed over to a run.
#include <gtest/gtest.h>

#include <set>

#include "core/game_manager.h"
#include "game_fixture.h"
#include "platform/collider.h"
#include "run/button_continue_coin.h"
#include "run/check_points.h"
#include "run/controller_level.h"
#include "run/controller_lw.h"
#include "run/controller_money.h"
#include "run/controller_platform.h"
#include "run/controller_score_top.h"
#include "run/create_train.h"
#include "run/move_map.h"
#include "run/move_train.h"
#include "run/move_train_game.h"
#include "run/setting_length_train.h"
#include "run/start_pos_camera.h"
#include "scenes/scene_kit.h"
#include "scenes/train_templates.h"

namespace rs {
namespace {

using testing::GameFixture;

// Saved identifiers in coupling order, from the element at the front to the one at the back. The
// test tables fill it by braces, so the order of the members matters.
struct Composition {
    const char* locomotive;
    const char* wagon1;
    const char* wagon2;
};

// Where an element stands along its train's axis, buffer to buffer.
struct Span {
    // Back is the smaller coordinate and front the larger, so the room between two neighbours is
    // the leading one's back minus the follower's front: 12.00 - 11.95 leaves 0.05, and a negative
    // result means overlap.
    float back, front;
};

// Drives the train through its two scenes. A test saves the slots, loads "Menu" to have the train
// built from them, then either steps the physics to couple it or presses Play and loads "Game" to
// hand it over.
class TrainTest : public ::testing::Test, public GameFixture {
protected:
    // The store is filled before any scene loads, so tests that never call saveTrain still get a
    // train. The "Game" builder holds this fixture and runs at each load, so sparseRun counts as
    // it stands at that moment, not as it stood here.
    TrainTest() {
        writeFirstRunState(store);
        // cornersOnScreen measures against this camera, so moving it changes what the menu tests
        // mean by in view and out of view.
        engine.registerScene("Menu", [](Engine& e, Scene& s) {
            kit::camera(s, {0, 4, -12}, {15, 0, 0});
            addTrainToMenu(e, s);
        });
        engine.registerScene("Game", [this](Engine&, Scene& s) { buildRun(s); });
    }

    // Takes effect at the next load of "Menu"; a train that already stands is not rebuilt.
    void saveTrain(const Composition& c) {
        store.setString("Locomotive", c.locomotive);
        store.setString("Wagon_1", c.wagon1);
        store.setString("Wagon_2", c.wagon2);
    }
    // One fixed step per frame, so every slide step is checked for leaving before the next.
    void physicsFrames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(0.02);
    }
    // Looked up by name on each call, so after a scene change it returns the train that is there
    // now. References kept from before the change may belong to a train on its way out.
    MoveTrain& train() {
        Object* trains = engine.scene().find("Trains");
        EXPECT_NE(trains, nullptr);
        return *trains->getComponent<MoveTrain>();
    }
    Object& element(std::size_t i) { return *train().createTrain.at(i); }
    // Projects the box centre onto the train's forward axis, which gives comparable numbers
    // whatever the train's yaw, then adds half the length each way: centre 10 and length 4 give 8
    // to 12. The element must lie parallel to the axis; a locomotive turned end for end still
    // gives the same span.
    Span spanOf(Object& e) {
        auto* collider = e.getComponent<BoxCollider>();
        Vec3 axis = train().object().transform().rotation().rotate({0, 0, 1});
        float centre = dot(collider->worldBox().center, axis);
        return {centre - collider->size().z / 2, centre + collider->size().z / 2};
    }
    Span markerSpan(const char* name) { return spanOf(*train().object().findChild(name)); }
    // The frames between Play and the load matter: the train starts to survive scene changes only
    // on a frame after Play is set, and without that it would go with the menu instead of reaching
    // the run.
    void pressPlayAndRunTheRun() {
        MoveTrain::PlayerInputPlay = true;
        frames(30);
        engine.loadSceneNow("Game");
    }
    // Every corner of every element's body as the menu camera sees it.
    int cornersOnScreen() {
        // Returns 0 to 8 for each element, so 24 means a train of three shows completely. A corner
        // counts when it projects and lands within the screen, edges included.
        int visible = 0;
        Camera* camera = engine.camera();
        for (auto& e : train().createTrain) {
            WorldBox box = e->getComponent<BoxCollider>()->worldBox();
            for (int corner = 0; corner < 8; ++corner) {
                // Each of the three low bits of the corner number picks a side on one axis. Corner
                // 5 is binary 101, which gives +x, -y, +z, so the numbers 0 to 7 reach each corner
                // once.
                auto sign = [corner](int bit) { return corner >> bit & 1 ? 1.0f : -1.0f; };
                Vec3 p = box.center + box.axes[0] * (sign(0) * box.half.x) +
                         box.axes[1] * (sign(1) * box.half.y) +
                         box.axes[2] * (sign(2) * box.half.z);
                Vec2 s;
                if (camera->worldToScreen(p, engine.screenWidth(), engine.screenHeight(), s) &&
                    s.x >= 0 && s.x <= static_cast<float>(engine.screenWidth()) && s.y >= 0 &&
                    s.y <= static_cast<float>(engine.screenHeight()))
                    ++visible;
            }
        }
        return visible;
    }

    // The run's objects the train hands itself over to; any of them may be left out.
    bool sparseRun = false;
    // The camera, the ability controller and the map are there in both kinds of run; the score,
    // money, level and coin button objects are skipped when sparseRun is set.
    void buildRun(Scene& s) {
        Object& cam = kit::camera(s, {0, 20, 0}, {28, 0, 0});
        cam.addComponent<StartPosCamera>();
        s.create("Controller ability game").addComponent<ControlAbilitiesGame>();
        s.create("Map Move").addComponent<MoveMap>();
        if (sparseRun) return;
        s.create("Controller Score and Top").addComponent<ControllerScore_Top>();
        s.create("Controller Money").addComponent<ControllerMoney>();
        s.create("Controller Level").addComponent<ControllerLevel>();
        // The panel is switched off once its button exists, so the train has to find the button
        // inside an inactive parent.
        Object& panel = s.create("Game Over");
        panel.createChild("Button coins").addComponent<ButtonContinueCoin>();
        panel.setActive(false);
    }
};

// Compares forward directions rather than quaternions, because a rotation and its negated
// quaternion are the same turn. The limit of 0.9999 lets through a deviation of about 0.8 degrees;
// roll about the forward axis goes unnoticed.
bool facesAlong(const Object& o, float yawDegrees) {
    Vec3 forward = o.transform().rotation().rotate({0, 0, 1});
    Vec3 expected = Quat::yaw(yawDegrees).rotate({0, 0, 1});
    return dot(forward, expected) > 0.9999f;
}

TEST_F(TrainTest, TheSavedSlotsAreBuiltInOrderAndCoupleBufferToBuffer) {
    struct Case {
        Composition train;
        bool wagon1IsLocomotive, wagon2IsLocomotive;
    };
    // The two flags say which pulled slots hold a locomotive, and with that which elements must
    // face backwards.
    const Case cases[] = {
        {{"LF0B", "WF0", "WF0"}, false, false},   // the first-run train
        {{"LF1O", "WF1R", "LF2G"}, false, true},  // a locomotive pulled last
        {{"LF2R", "LF3Y", "WF4"}, true, false},   // a locomotive pulled first
        {{"LF3B", "LF1G", "LF0R"}, true, true},   // three locomotives
        {{"LF1Y", "WF3", "WF2G"}, false, false},  // wagons of different lengths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.train.locomotive) + c.train.wagon1 + c.train.wagon2);
        saveTrain(c.train);
        // Log lines pile up across the cases, and the count of exit messages further down has to
        // cover this train alone.
        capture.lines.clear();
        engine.loadSceneNow("Menu");
        MoveTrain& t = train();
        ASSERT_EQ(t.createTrain.size(), 3u);
        const char* slots[] = {"Locomotive", "Wagon_1", "Wagon_2"};
        const char* saved[] = {c.train.locomotive, c.train.wagon1, c.train.wagon2};
        // The lead is false although it is a locomotive, since only pulled ones are turned round.
        const bool pulledLocomotive[] = {false, c.wagon1IsLocomotive, c.wagon2IsLocomotive};
        for (std::size_t i = 0; i < 3; ++i) {
            Object& e = element(i);
            EXPECT_EQ(e.name, slots[i]);
            EXPECT_EQ(e.parent(), &t.object());
            EXPECT_EQ(e.getComponent<ControllerLW>()->idColor, saved[i]);
            // The tag follows the slot and not the kind of element: a locomotive in second or
            // third place is tagged as a wagon.
            EXPECT_EQ(e.tag, i == 0 ? "Locomotive" : "Wagon");
            // The lead stands still from the start, while the others begin apart and slide up to
            // the element in front.
            EXPECT_EQ(e.getComponent<ControllerLW>()->move, i != 0);
            // The two yaws are 180 degrees apart, so a pulled locomotive is turned end for end
            // against the rest of the train.
            EXPECT_TRUE(facesAlong(e, pulledLocomotive[i] ? 85 : -95));
        }
        EXPECT_EQ(t.CreateWagon.get(), &element(2));

        Object& backMarker = *t.object().findChild("Back End");
        Vec3 backStart = backMarker.transform().localPosition();
        physicsFrames(5);
        // Makes the next check meaningful: the back marker has to wait only as long as the last
        // wagon is still sliding. With the wagon already at rest, an unmoved marker would prove
        // nothing.
        ASSERT_TRUE(element(2).getComponent<ControllerLW>()->move);
        EXPECT_EQ(backMarker.transform().localPosition(), backStart)
            << "moved before the last wagon";

        // 200 steps of 0.02 are four seconds of game time, enough for each case in the table to
        // finish coupling.
        physicsFrames(200);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_FALSE(element(i).getComponent<ControllerLW>()->move) << i;
            if (i == 0) continue;
            float gap = spanOf(element(i - 1)).back - spanOf(element(i)).front;
            EXPECT_GT(gap, 0) << element(i).name << " overlaps the element in front";
            // An element advances in whole slide steps, so it may come to rest up to one step
            // short of contact. The extra 0.001 absorbs rounding.
            EXPECT_LE(gap, ControllerLW::kSlideStep + 1e-3f) << element(i).name << " lags behind";
            // The gap above looks along one axis only; this compares the full boxes as they stand
            // in the world.
            EXPECT_FALSE(overlaps(element(i).getComponent<BoxCollider>()->worldBox(),
                                  element(i - 1).getComponent<BoxCollider>()->worldBox()));
        }
        // One message for each of the two pulled elements, so neither leaves the zone of the one
        // in front twice.
        EXPECT_EQ(capture.count("Exit zone locomotive"), 2);

        // The end markers come to rest against the train's ends, whatever its length.
        Span front = markerSpan("Front End"), back = markerSpan("Back End");
        Span lead = spanOf(element(0)), last = spanOf(element(2));
        EXPECT_LE(front.back, lead.front);
        // The marker closes in by fixed steps and halts on meeting the lead, so it may reach into
        // it by up to one step. The back marker mirrors this at the other end.
        EXPECT_GE(front.back, lead.front - SettingLengthTrain::kStep - 1e-3f);
        EXPECT_GE(back.front, last.back);
        EXPECT_LE(back.front, last.back + SettingLengthTrain::kStep + 1e-3f);
    }
}

TEST_F(TrainTest, AnElementLeftBehindInTheMenuIsTurnedWithTheTrain) {
    saveTrain({"LF0B", "WF0", "LF1O"});
    engine.loadSceneNow("Menu");
    physicsFrames(100);
    const Quat trainRotation = train().object().transform().rotation();
    for (std::size_t i = 0; i < 3; ++i) {
        // Taking the train's rotation out leaves the element's turn relative to the train. Forward
        // z is then 1 for an element facing with the train and -1 for the pulled locomotive in the
        // last slot.
        Quat local = trainRotation.inverse() * element(i).transform().rotation();
        Vec3 forward = local.rotate({0, 0, 1});
        EXPECT_NEAR(forward.z, i == 2 ? -1 : 1, 1e-4f) << i;
        // The train's root sits above the rail, so elements standing on the rail have a negative
        // local height.
        EXPECT_NEAR(element(i).transform().localPosition().y, -train_layout::kRootAboveRail, 1e-4f);
        EXPECT_NEAR(element(i).transform().localPosition().x, 0, 1e-3f);
    }
    // Built on the train's root, then shifted 2 back: the lead's middle stays there.
    EXPECT_NEAR(element(0).transform().localPosition().z, -2, 1e-3f);
}

TEST_F(TrainTest, ASlotNamingNoTemplateGetsTheStartingElementSoTheTrainStillRuns) {
    struct Case {
        Composition saved;
        const char* slot;
        const char* built;  // what stands in for the unknown value
    };
    const Case cases[] = {{{"LF0B", "XX9", "WF0"}, "Wagon_1", "WF0"},
                          {{"LF0B", "WF0", "WF"}, "Wagon_2", "WF0"},
                          {{"", "WF0", "WF0"}, "Locomotive", "LF0B"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        saveTrain(c.saved);
        capture.lines.clear();
        engine.loadSceneNow("Menu");
        MoveTrain& t = train();
        ASSERT_EQ(t.createTrain.size(), 3u);
        EXPECT_EQ(engine.scene().findAny(c.slot)->getComponent<ControllerLW>()->idColor, c.built);
        bool warned = false;
        // The warning must name the slot, so that the log tells which of the three values was bad.
        for (auto& [level, line] : capture.lines)
            warned |= level == LogLevel::Warning && line.find(c.slot) != std::string::npos;
        EXPECT_TRUE(warned);
        // The store keeps what the depot saved: only the depot writes the train.
        EXPECT_EQ(store.getString("Locomotive"), c.saved.locomotive);
        MoveTrain::PlayerInputPlay = true;
        frames(60);
        EXPECT_TRUE(t.object().survivesSceneChange());
        engine.loadSceneNow("Game");
        EXPECT_NE(engine.scene().findAny("Trains"), nullptr);
        engine.loadSceneNow("Menu");
        // The flag is static and outlives scenes and trains; left set, it would send the next
        // case's train off at once.
        MoveTrain::PlayerInputPlay = false;
    }
}

TEST_F(TrainTest, TheMenuTrainGlidesIntoViewWaitsAndLeavesAfterPlay) {
    engine.loadSceneNow("Menu");
    MoveTrain& t = train();
    // Measured before any frame has run, so it covers the place where the train is built and not a
    // point on its way in.
    EXPECT_EQ(cornersOnScreen(), 0) << "built in view";
    wait(6);
    EXPECT_LT(length(t.object().transform().position() - t.Bpos), 0.01f);
    EXPECT_EQ(cornersOnScreen(), 3 * 8) << "not all of the waiting train shows";
    // A second look after more waiting tells a train that stands at Bpos from one that was merely
    // passing it.
    wait(3);
    EXPECT_LT(length(t.object().transform().position() - t.Bpos), 0.01f);
    EXPECT_FALSE(t.object().survivesSceneChange());

    MoveTrain::PlayerInputPlay = true;
    frames(1);
    EXPECT_TRUE(t.object().survivesSceneChange());
    wait(3);
    EXPECT_EQ(cornersOnScreen(), 0) << "still in view after leaving";
    // Full arrival is not demanded: being within a tenth of the way from Bpos to Endpos is enough,
    // provided the train is out of view.
    EXPECT_LT(length(t.object().transform().position() - t.Endpos),
              length(t.Bpos - t.Endpos) * 0.1f);
}

TEST_F(TrainTest, TheHornSoundsOncePerDepartureAndOnlyWithSoundOn) {
    // The lower-case "on" must stay silent, since the setting is compared exactly.
    for (const char* sound : {"On", "Off", "on"}) {
        SCOPED_TRACE(sound);
        store.setString("Sound", sound);
        engine.loadSceneNow("Menu");
        // Serials rather than a count of sightings: a horn present for many frames enters the set
        // once, a second horn would add another entry, and one already gone stays counted.
        std::set<long long> horns;
        auto collectHorns = [&] {
            for (auto& o : engine.scene().objects())
                if (o->name == "Sound horn") horns.insert(o->serial());
        };
        for (int i = 0; i < 60; ++i) frames(1), collectHorns();
        EXPECT_TRUE(horns.empty()) << "sounded before Play";
        MoveTrain::PlayerInputPlay = true;
        // The scene is scanned after every frame so that a horn that lives only briefly is not
        // missed.
        for (int i = 0; i < 180; ++i) frames(1), collectHorns();
        bool on = std::string(sound) == "On";
        EXPECT_EQ(horns.size(), on ? 1u : 0u);
        EXPECT_EQ(train().SoundPlay, on);
        MoveTrain::PlayerInputPlay = false;
        // After Play the train survives scene changes, so loading the next menu would not be
        // enough to drop it. The frame that follows completes the removal.
        train().object().destroy();
        frames(1);
    }
}

TEST_F(TrainTest, TheRunTakesOverTheTrainAndWiresItsStopJudge) {
    for (bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "a run without its panels" : "a full run");
        sparseRun = sparse;
        engine.loadSceneNow("Menu");
        pressPlayAndRunTheRun();
        MoveTrain& t = train();
        EXPECT_TRUE(t.game);
        // Exact equality holds because no frame has run since the load: the train is put at this
        // starting point first and glides to posingame afterwards.
        EXPECT_EQ(t.object().transform().position(), (Vec3{-12.5f, -2.3f, -12.2f}));
        EXPECT_EQ(t.object().transform().rotation(), Quat{});
        auto* platform = t.object().getComponent<ControllerPlatform>();
        ASSERT_NE(platform, nullptr);
        ASSERT_TRUE(t.check1 && t.check2);
        EXPECT_NE(t.check1->getComponent<Check_1>(), nullptr);
        EXPECT_NE(t.check2->getComponent<Check_2>(), nullptr);
        Scene& s = engine.scene();
        EXPECT_EQ(platform->moveMapScript.get(), s.find("Map Move")->getComponent<MoveMap>());
        EXPECT_EQ(t.ControllerAbilitiesGameScript.get(),
                  s.find("Controller ability game")->getComponent<ControlAbilitiesGame>());
        // In the sparse run these references must be empty, and the handover must still finish
        // without them.
        EXPECT_EQ(static_cast<bool>(platform->ControllerScore_TopScript), !sparse);
        EXPECT_EQ(static_cast<bool>(platform->ControllerMoneyScript), !sparse);
        EXPECT_EQ(static_cast<bool>(platform->ControllerLevelScript), !sparse);
        EXPECT_EQ(static_cast<bool>(platform->ButtonContinueCoinScript), !sparse)
            << "the button sits in a hidden panel";

        // The platform picks up its check on the first frame of the run, not during the load,
        // hence the frame before looking.
        frames(1);
        EXPECT_EQ(platform->script_check1.get(), t.check1->getComponent<Check_1>());
        wait(8);
        EXPECT_LT(length(t.object().transform().position() - t.posingame), 0.01f);
        t.object().destroy();
        engine.loadSceneNow("Menu");
    }
}

TEST_F(TrainTest, TheLeadLocomotivesLevelUnlocksItsAbilityForTheRun) {
    struct Case {
        const char* lead;
        int level;
        bool unlocked, everyThird, afterSix;
    };
    // The ability opens at level 3 and stays open above it, as level 5 shows. LF1 turns on the
    // first coin flag and LF2 the second, while LF0 reports its ability as open but sets neither.
    const Case cases[] = {
        {"LF1O", 2, false, false, false}, {"LF1O", 3, true, true, false},
        {"LF2R", 2, false, false, false}, {"LF2R", 3, true, false, true},
        {"LF2G", 5, true, false, true},   {"LF0B", 3, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lead) + " level " + std::to_string(c.level));
        saveTrain({c.lead, "WF0", "WF0"});
        // The level is stored per model, without the last letter of the identifier: "LF1O" gives
        // "LF1" and the key "LF1Level".
        std::string model = std::string(c.lead).substr(0, 3);
        store.setInt(model + "Level", c.level);
        capture.lines.clear();
        engine.loadSceneNow("Menu");
        pressPlayAndRunTheRun();
        auto* platform = train().object().getComponent<ControllerPlatform>();
        // Exactly one message is expected although both the menu and the run have loaded by now.
        EXPECT_EQ(capture.count(model + " способность открыта"), c.unlocked ? 1 : 0);
        EXPECT_EQ(platform->abilityON_2xCoins, c.everyThird);
        EXPECT_EQ(platform->abilityON_2xCoinsAfter6Stops, c.afterSix);
        store.setInt(model + "Level", 0);
        train().object().destroy();
        engine.loadSceneNow("Menu");
    }
}

TEST_F(TrainTest, TheRunCameraStepsBackForEveryLocomotive) {
    struct Case {
        Composition train;
        int locomotives;
        Vec3 camera;
    };
    // Only the number of locomotives matters, not their slots, as the two rows with 2 show. Height
    // and x stay fixed while z goes from -7.14 to -9.7 to -11.84. With none at all the camera goes
    // to the origin and an error is logged.
    const Case cases[] = {
        {{"LF0B", "WF0", "WF0"}, 1, {-12.5f, 9.8f, -7.14f}},
        {{"LF0B", "LF1O", "WF0"}, 2, {-12.5f, 9.8f, -9.7f}},
        {{"LF0B", "WF1R", "LF2R"}, 2, {-12.5f, 9.8f, -9.7f}},
        {{"LF1Y", "LF2G", "LF3B"}, 3, {-12.5f, 9.8f, -11.84f}},
        {{"WF0", "WF1O", "WF4"}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locomotives);
        saveTrain(c.train);
        capture.lines.clear();
        engine.loadSceneNow("Menu");
        pressPlayAndRunTheRun();
        frames(1);
        Object* cam = engine.scene().find("Main Camera");
        auto* placer = cam->getComponent<StartPosCamera>();
        EXPECT_EQ(placer->NumberLocomotives, c.locomotives);
        EXPECT_EQ(placer->MoveTrainScript.get(), &train());
        EXPECT_EQ(cam->transform().position(), c.camera);
        EXPECT_EQ(capture.count("Не найдены локомотивы"), c.locomotives == 0 ? 1 : 0);
        train().object().destroy();
        engine.loadSceneNow("Menu");
    }
}

TEST_F(TrainTest, ARunWithoutATrainPutsTheCameraAsideWithAnError) {
    engine.loadSceneNow("Game");
    frames(1);
    Object* cam = engine.scene().find("Main Camera");
    // The scene creates its camera at height 20, so finding it at the origin shows that the placer
    // did act.
    EXPECT_EQ(cam->transform().position(), (Vec3{0, 0, 0}));
    EXPECT_TRUE(capture.contains("Не найдены локомотивы"));
}

TEST_F(TrainTest, BackInTheMenuTheRunsTrainGoesAndPlayIsForgotten) {
    // The order of the rounds matters: the second replaces the "Menu" builder, and the one that
    // makes a train is not restored afterwards.
    for (bool menuMakesATrain : {true, false}) {
        SCOPED_TRACE(menuMakesATrain ? "the menu makes a new train" : "a menu without a train");
        engine.loadSceneNow("Menu");
        pressPlayAndRunTheRun();
        Object* runTrain = &train().object();
        frames(10);
        if (!menuMakesATrain) engine.registerScene("Menu", [](Engine&, Scene&) {});
        // Set again right before the load, so the false that follows must come from the load
        // itself.
        MoveTrain::PlayerInputPlay = true;
        engine.loadSceneNow("Menu");
        EXPECT_FALSE(MoveTrain::PlayerInputPlay);
        // Asked before the next frame, while the old train is marked but still exists; the pointer
        // must not be used after that frame.
        EXPECT_TRUE(runTrain->pendingRemoval());
        frames(1);
        // With a menu that builds its own train, exactly one may remain, the new one.
        EXPECT_EQ(engine.scene().count("Trains"), menuMakesATrain ? 1 : 0);
        if (!menuMakesATrain) continue;
        EXPECT_FALSE(train().game);
        EXPECT_EQ(train().createTrain.size(), 3u);
    }
}

TEST_F(TrainTest, AnEndMarkerWithNothingToMeetGivesUpOnce) {
    engine.loadSceneNow("Menu");
    engine.scene().findAny("Wagon_2")->destroy();  // the last wagon is gone before it couples
    Object& back = *train().object().findChild("Back End");
    Vec3 startLocal = back.transform().localPosition();
    // 600 steps are twelve seconds, long enough for the marker to use up its whole travel and for
    // a repeated warning to show.
    physicsFrames(600);
    auto* marker = back.getComponent<SettingLengthTrain>();
    EXPECT_TRUE(marker->stopped());
    // The marker stops at its travel limit, give or take one step, because it moves in whole
    // steps.
    EXPECT_NEAR(length(back.transform().localPosition() - startLocal),
                SettingLengthTrain::kMaxTravel, SettingLengthTrain::kStep + 1e-3f);
    int warnings = 0;
    for (auto& [level, line] : capture.lines) warnings += level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
    // The front marker still found the locomotive.
    EXPECT_LE(markerSpan("Front End").back, spanOf(element(0)).front);
    EXPECT_TRUE(
        train().object().findChild("Front End")->getComponent<SettingLengthTrain>()->stopped());
}

// Covers the builder by itself, with no MoveTrain around it. Nothing fills the store in advance
// here, so each test saves all three slots.
class StandingTrainTest : public ::testing::Test, public GameFixture {
protected:
    // The position is captured by value because the engine keeps the scene function beyond this
    // call. The templates are handed over while the scene is being built, and builder is valid
    // only once the load has run.
    void build(const Composition& c, Vec3 at) {
        store.setString("Locomotive", c.locomotive);
        store.setString("Wagon_1", c.wagon1);
        store.setString("Wagon_2", c.wagon2);
        engine.registerScene("Depot", [this, at](Engine& e, Scene& s) {
            Object& o = s.create("Standing Train");
            o.transform().setLocalPosition(at);
            o.addComponent<CreateTrain>().prefabs_locomotives_wagons = elementTemplates(e);
            builder = o.getComponent<CreateTrain>();
        });
        engine.loadSceneNow("Depot");
    }
    // Measures along the world's z, which matches the train's axis only while the builder is not
    // rotated.
    static Span zSpan(Object& e) {
        auto* collider = e.getComponent<BoxCollider>();
        float centre = collider->worldBox().center.z;
        return {centre - collider->size().z / 2, centre + collider->size().z / 2};
    }
    CreateTrain* builder = nullptr;
};

TEST_F(StandingTrainTest, ItStandsOnTheRunsRailsFacingForwardWithoutTheShift) {
    store.setInt("LF1Level", 3);
    build({"LF1O", "WF0", "LF0B"}, {3, 7, 5});
    ASSERT_EQ(builder->createTrain.size(), 3u);
    Object& lead = *builder->createTrain[0];
    Vec3 at = lead.transform().position();
    EXPECT_FLOAT_EQ(at.x, 3);
    // The builder's own height of 7 is replaced by the rail top, while its x and z are kept.
    EXPECT_FLOAT_EQ(at.y, train_layout::kRunRailTop);
    EXPECT_FLOAT_EQ(at.z, 5);
    EXPECT_TRUE(facesAlong(lead, 0));
    EXPECT_TRUE(facesAlong(*builder->createTrain[2], 180));
    EXPECT_EQ(builder->createTrain[2]->tag, "Wagon");
    EXPECT_FLOAT_EQ(builder->StartPos.y, train_layout::kRunRailTop);
    EXPECT_TRUE(capture.contains("LF1 способность открыта"));

    for (int i = 0; i < 200; ++i) engine.frame(0.02);
    // Coupled along the builder's own -z, which is the world's here.
    for (std::size_t i = 1; i < 3; ++i) {
        float gap =
            zSpan(*builder->createTrain[i - 1]).back - zSpan(*builder->createTrain[i]).front;
        EXPECT_GT(gap, 0) << i;
        EXPECT_LE(gap, ControllerLW::kSlideStep + 1e-3f) << i;
    }
}

TEST_F(StandingTrainTest, OfTwoTemplatesWithTheSameIdentifierTheLastIsBuilt) {
    // The twin has no children, unlike the regular templates, so the number of children tells
    // which of the two was built.
    Object& twin = engine.templates().add("Twin");
    auto& lw = twin.addComponent<ControllerLW>();
    lw.ID = "WF0";
    lw.idColor = "WF0";
    lw.LocomotiveWagon = LW::Wagon;
    twin.addComponent<BoxCollider>().setTrigger(true);
    store.setString("Locomotive", "LF0B");
    store.setString("Wagon_1", "WF0");
    store.setString("Wagon_2", "WF0");
    engine.registerScene("Depot", [&twin](Engine& e, Scene& s) {
        auto& create = s.create("Standing Train").addComponent<CreateTrain>();
        create.prefabs_locomotives_wagons = elementTemplates(e);
        // Appended after the regular templates, which makes it the last with this identifier.
        create.prefabs_locomotives_wagons.emplace_back(twin);
    });
    engine.loadSceneNow("Depot");
    auto* create = engine.scene().findComponent<CreateTrain>();
    ASSERT_EQ(create->createTrain.size(), 3u);
    EXPECT_EQ(create->createTrain[1]->children().size(), 0u) << "not the twin";
    // The lead comes from a regular template and does have children, so the zero above is no
    // general property of built elements.
    EXPECT_GT(create->createTrain[0]->children().size(), 0u);
}

TEST_F(StandingTrainTest, ALockedAbilityIsNotMentioned) {
    // Level 2 is the highest that still leaves the ability locked.
    store.setInt("LF1Level", 2);
    build({"LF1O", "WF0", "WF0"}, {});
    EXPECT_FALSE(capture.contains("способность открыта"));
}

TEST(GlideTest, EachFrameCoversTheSpeedsShareOfWhatIsLeftNeverOvershooting) {
    struct Case {
        float speed;
        double dt;
        Vec3 expected;
    };
    // From the origin towards (10, 0, -20).
    const Case cases[] = {{3, 0.1, {3, 0, -6}}, {20, 0.1, {10, 0, -20}}, {0, 0.1, {0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // A new engine for each case, so that each glider starts from the origin.
        testing::EngineFixture f;
        MoveTrainGame* glide = nullptr;
        f.loadScene("Glide", [&](Engine&, Scene& s) {
            glide = &s.create("Glider").addComponent<MoveTrainGame>();
            // Speed and target are set while the scene is built, before the single frame that is
            // measured.
            glide->speed = c.speed;
            glide->PosB = {10, 0, -20};
        });
        f.engine.frame(c.dt);
        Vec3 p = glide->object().transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
    }
}

}  // namespace
}  // namespace rs
