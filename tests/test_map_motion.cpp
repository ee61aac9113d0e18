// The run's map: full speed at the start, braking in steps on a tap, acceleration after a stop.
#include <gtest/gtest.h>

#include "core/player_state.h"
#include "game_fixture.h"
#include "platform/audio_source.h"
#include "platform/collider.h"
#include "run/continuation_game.h"
#include "run/controller_lw.h"
#include "run/controller_sounds.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "run/move_train.h"
#include "run/tip_game.h"

namespace rs {
namespace {

using testing::GameFixture;

// Runs the real Game scene frame by frame and checks the map's speed, position and sound as the
// player taps. startRun stores the settings, builds an optional train in the Menu scene and
// carries it into Game; brakeToRest then taps and runs frames until the braking flag drops. Tests
// change settings before startRun when the scene must see them on loading. Several flags are
// static and shared by all runs, so tests that raise one lower it again.
class MapMotionTest : public ::testing::Test, public GameFixture {
protected:
    // A run whose train is led by a locomotive of model `leadId` (none: a run without a train).
    void startRun(const std::string& leadId = "LF0") {
        engine.loadSceneNow("Menu");
        store.values.setString("Tip", "Show");  // a returning player: no first-run tip
        if (!leadId.empty()) {
            Object& trains = engine.scene().create("Trains");
            auto& train = trains.addComponent<MoveTrain>();
            Object& lead = trains.createChild("Locomotive");
            // The ID also picks the stored level: it is joined with "Level" to form the key, as in
            // TestLevel and LF0Level.
            lead.addComponent<ControllerLW>().ID = leadId;
            train.createTrain.push_back(lead);
            // Without this the train would be lost when the Game scene replaces Menu.
            trains.surviveSceneChange();
        }
        engine.loadSceneNow("Game");
        frames(1);
        map = engine.scene().findComponent<MoveMap>();
        tapArea = &engine.scene().findComponent<DorVorn>()->object();
    }
    // Taps and counts the frames until the braking has ended.
    int brakeToRest() {
        tap(*tapArea);
        // Starts at 2 to count the frames of the tap itself. The limit in the loop turns braking
        // that never ends into a failed check instead of a hang.
        int frameCount = 2;
        while (DorVorn::Dor_Vorn && frameCount < 10000) {
            frames(1);
            ++frameCount;
        }
        // These stops land anywhere: the judging of them is tested on its own.
        DorVorn::GameOver = false;
        return frameCount;
    }
    // Both pointers belong to the scene loaded by the latest startRun and must not be used after
    // another scene is loaded.
    MoveMap* map = nullptr;
    Object* tapArea = nullptr;
};

TEST_F(MapMotionTest, TheBrakingStepTimeFollowsTheLeadLocomotivesLevel) {
    struct Case {
        int level;  // -1: never stored
        float timeStop;
        const char* logLine;
    };
    const Case cases[] = {
        {-1, 0.215f, "Level speed stop 0"},
        {0, 0.215f, "Level speed stop 0"},
        {1, 0.2f, "Level speed stop 1"},
        {2, 0.175f, "Level speed stop 2"},
        {3, 0.175f, "Level speed stop 3"},
        {4, 0.155f, "Level speed stop 4"},
        {5, 0.13f, nullptr},
        {6, 0.215f, nullptr},
        {-3, 0.215f, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        store.values.setString("StartGame", "start");
        store.values.setInt("TestLevel", c.level);
        // Drops the lines of the previous case, so the count below covers this run alone.
        capture.lines.clear();
        startRun(c.level == -1 ? "Unbought" : "Test");
        EXPECT_FLOAT_EQ(map->time_Stop, c.timeStop);
        EXPECT_FLOAT_EQ(map->speed, 15);
        EXPECT_FLOAT_EQ(map->maxSpeed, 15);
        EXPECT_TRUE(map->Move_train);
        int levelLines = 0;
        for (auto& [level, line] : capture.lines)
            levelLines += line.rfind("Level speed stop", 0) == 0;
        // Levels without a log line must print none at all: level 5 has its own step time, while 6
        // and -3 fall back to that of level 0.
        EXPECT_EQ(levelLines, c.logLine ? 1 : 0);
        if (c.logLine) {
            EXPECT_TRUE(capture.contains(c.logLine));
        }
        // The train survives scene changes, so it must be destroyed by hand or the next case would
        // start with two.
        engine.scene().findAny("Trains")->destroy();
        engine.loadSceneNow("Menu");
    }
}

TEST_F(MapMotionTest, AStopFromFullSpeedTakesFifteenStepsAndTravelsTheirSum) {
    startRun();
    float before = map->object().transform().position().z;
    int frameCount = brakeToRest();
    // Each 0.215 s wait lasts 13 frames at 60 a second: 15 waits, the last at speed 0.
    EXPECT_NEAR(frameCount / 60.0, 15 * 13 / 60.0, 2.5 / 60);
    EXPECT_FLOAT_EQ(map->speed, 0);
    // The map moves towards smaller z, so the earlier position minus the later is positive. The
    // expected distance is 22.75 + 0.25 = 23 units.
    float travelled = before - map->object().transform().position().z;
    // 14 + 13 + ... + 0 units a second, 13 frames each, plus the frame of the tap at 15.
    EXPECT_NEAR(travelled, 105 * 13 / 60.0 + 15 / 60.0, 0.3);
    frames(30);
    EXPECT_FLOAT_EQ(map->object().transform().position().z, before - travelled);
}

TEST_F(MapMotionTest, LevelFiveStopsFromFifteenInAboutTwoSeconds) {
    store.values.setString("StartGame", "start");
    store.values.setInt("LF0Level", 5);
    startRun();
    // 0.13 s is 7.8 frames, so 8 frames a step: 15 * 8 frames.
    EXPECT_NEAR(brakeToRest() / 60.0, 15 * 8 / 60.0, 2.5 / 60);
}

TEST_F(MapMotionTest, ASecondPressWhileBrakingChangesNothing) {
    startRun();
    tap(*tapArea);
    // A step lasts 13 frames, so 20 frames is past the second drop and short of the third at 26.
    // The frame run after the presses therefore has no step of its own due.
    frames(20);
    float speed = map->speed;
    auto* dorVorn = tapArea->getComponent<DorVorn>();
    // Calls press directly, so the handler itself must ignore the repeat, whatever the collider
    // lets through.
    dorVorn->press();
    dorVorn->press();
    frames(1);
    EXPECT_FLOAT_EQ(map->speed, speed);
    EXPECT_EQ(dorVorn->hasRunningSequences(), true);
}

TEST_F(MapMotionTest, APressDuringTheAccelerationBrakesFromTheSpeedReached) {
    startRun();
    brakeToRest();
    // Puts the run by hand into the state of a train setting off again, since no successful stop
    // was judged here.
    map->Dor_vorn = false;
    map->Move_train = true;
    map->maxSpeed = 16;
    map->startSequence(map->Acceleration_Map());
    // The half step lands between two speed changes, away from the frame where one is due. The
    // bounds below are wide because waits are rounded up to whole frames.
    wait(map->time_Acceleration * 5.5);
    float reached = map->speed;
    EXPECT_GT(reached, 3);
    EXPECT_LT(reached, 9);
    tap(*tapArea);
    // The first braking step comes with the tap, not after a wait, so the speed is already one
    // lower.
    EXPECT_FLOAT_EQ(map->speed, reached - 1);
    EXPECT_FALSE(map->Move_train);
    brakeToRest();
    EXPECT_FLOAT_EQ(map->speed, 0);
}

TEST_F(MapMotionTest, AfterARaiseTheTrainAcceleratesToTheNewTopInSteps) {
    startRun();
    brakeToRest();
    map->Dor_vorn = false;
    map->Move_train = true;
    map->maxSpeed = 16;
    float volumeAtRest = map->_audioMove->volume();
    map->startSequence(map->Acceleration_Map());
    // Starts at 1 for the raise that startSequence makes before it returns; the loop then sees the
    // other 15 on the way to 16.
    int steps = 1;
    float last = map->speed;
    for (int i = 0; i < 600 && map->speed < 16; ++i) {
        frames(1);
        if (map->speed != last) ++steps, last = map->speed;
    }
    EXPECT_EQ(steps, 16);
    EXPECT_FLOAT_EQ(map->speed, 16);
    EXPECT_NEAR(map->_audioMove->volume() - volumeAtRest, 0.85f, 1e-4);
    // A further second shows that the speed holds at the top and does not climb past it.
    wait(1);
    EXPECT_FLOAT_EQ(map->speed, 16);
}

TEST_F(MapMotionTest, WhileTheTipIsShownTheMapStandsAndPressesAreIgnored) {
    startRun();
    TipGame::pausegame = true;
    frames(2);
    EXPECT_FALSE(tapArea->getComponent<BoxCollider>()->enabled());
    float z = map->object().transform().position().z;
    // The collider is off, so a tap could not arrive; the direct call checks that the handler
    // refuses by itself.
    tapArea->getComponent<DorVorn>()->press();
    frames(30);
    EXPECT_FLOAT_EQ(map->object().transform().position().z, z);
    EXPECT_FLOAT_EQ(map->speed, 15);
    EXPECT_FALSE(DorVorn::Dor_Vorn);
    TipGame::pausegame = false;
    frames(2);
    EXPECT_TRUE(tapArea->getComponent<BoxCollider>()->enabled());
    EXPECT_LT(map->object().transform().position().z, z);
}

TEST_F(MapMotionTest, NoTapReachesTheFieldAfterGameOverOrWhileLeaving) {
    startRun();
    // Each flag is raised alone and lowered before the next, so either one must be enough to block
    // the tap. The frame before the tap lets the scene react to the flag.
    for (bool* flag : {&DorVorn::GameOver, &ContinuationGame::activeButtons}) {
        *flag = true;
        frames(1);
        tap(*tapArea);
        EXPECT_FALSE(DorVorn::Dor_Vorn);
        EXPECT_FLOAT_EQ(map->speed, 15);
        *flag = false;
    }
}

TEST_F(MapMotionTest, WithSoundOffTheSourcesStayOffButTheirVolumesStillStep) {
    store.values.setString("StartGame", "start");
    store.values.setString("Sound", "Off");
    startRun();
    AudioSource& stop = *map->_audioStop;
    AudioSource& move = *map->_audioMove;
    EXPECT_FALSE(stop.object().activeSelf());
    EXPECT_FALSE(move.object().activeSelf());
    float volume = move.volume();
    brakeToRest();
    EXPECT_FALSE(stop.isPlaying());
    // The volume falls over a full stop by the same 0.85 that a full acceleration adds, so the two
    // stay in balance even while the source is off.
    EXPECT_NEAR(volume - move.volume(), 0.85f, 1e-4);
}

TEST_F(MapMotionTest, WithSoundOnTheBrakeHissPlaysUntilRest) {
    startRun();
    tap(*tapArea);
    EXPECT_TRUE(map->_audioStop->isPlaying());
    // One of fifteen equal steps has been taken by now: 0.5 - 0.5 / 15 is about 0.467.
    EXPECT_NEAR(map->_audioStop->volume(), 0.5f - 0.5f / 15, 1e-5);
    brakeToRest();
    EXPECT_FALSE(map->_audioStop->isPlaying());
}

TEST_F(MapMotionTest, ARunWithoutATrainBrakesToRestWithoutACheck) {
    // With no lead locomotive there is no level to look up, so the run takes the step time and log
    // line of level 0.
    startRun("");
    EXPECT_FLOAT_EQ(map->time_Stop, 0.215f);
    EXPECT_TRUE(capture.contains("Level speed stop 0"));
    brakeToRest();
    EXPECT_FLOAT_EQ(map->speed, 0);
    frames(60);
    EXPECT_FLOAT_EQ(map->speed, 0);
}

TEST(ControllerSoundsTest, TheTrainSoundIsOnOnlyWithSoundAndALeadElement) {
    GameFixture game;
    game.engine.loadSceneNow("Menu");  // a new player: sound on, the saved train built
    game.frames(1);
    Object& trains = game.find("Trains");
    auto* sounds = trains.getComponent<ControllerSounds>();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->_audio);
    Object& sound = *sounds->_audio;
    EXPECT_TRUE(sound.activeSelf());
    game.store.values.setString("Sound", "Off");
    // The setting is changed while the scene runs, and one frame must be enough for the sound
    // object to follow it.
    game.frames(1);
    EXPECT_FALSE(sound.activeSelf());
    game.store.values.setString("Sound", "On");
    game.frames(1);
    EXPECT_TRUE(sound.activeSelf());
    // Sound is still set to On here, so only the loss of the lead element can switch the object
    // off.
    trains.getComponent<MoveTrain>()->createTrain.front()->destroy();
    game.frames(2);
    EXPECT_FALSE(sound.activeSelf());
}

}  // namespace
}  // namespace rs
