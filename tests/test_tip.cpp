// The first-run tip: when it shows, what it holds still, its OK button, and later runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "game_fixture.h"
#include "menu/controller_butons.h"
#include "menu/transition_between_scenes.h"
#include "platform/collider.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "run/tip_game.h"

namespace rs {
namespace {

using testing::GameFixture;

constexpr const char* kOkName = "Button Ok (Panel Tip)";

class TipTest : public ::testing::Test, public GameFixture {
protected:
    // A run as the player starts it; `tip` is the stored "Tip", or nothing for a store without one.
    void startRun(std::optional<std::string> tip) {
        if (tip) {
            engine.loadSceneNow("Menu");  // a new player: the set-up stores "Tip" as "null"
            store.values.setString("Tip", *tip);
        } else {
            store.values.setString("StartGame", "start");
        }
        ASSERT_TRUE(startRunFromMenu(engine));
        sceneStart = engine.time().time;
        store.writes.clear();
        fade = findSceneTransition(engine);
        ASSERT_NE(fade, nullptr);
        map = engine.scene().findComponent<MoveMap>();
        tapArea = &engine.scene().findComponent<DorVorn>()->object();
    }
    Object* tipObject() { return engine.scene().findAny("Tip"); }
    std::vector<Object*> pieces() {
        std::vector<Object*> out;
        for (Object* child : tipObject()->children())
            if (child->name != kOkName) out.push_back(child);
        return out;
    }
    bool piecesShown() {
        auto all = pieces();
        bool first = all.front()->activeSelf();
        for (Object* piece : all) EXPECT_EQ(piece->activeSelf(), first) << piece->name;
        return first;
    }
    Object& okButton() { return *tipObject()->findChild(kOkName); }
    // Frames until the tip shows; fails the test when it never does.
    void untilShown() {
        for (int i = 0; i < 600 && !piecesShown(); ++i) frames(1);
        ASSERT_TRUE(piecesShown());
    }
    int tipWrites() {
        return static_cast<int>(std::count_if(store.writes.begin(), store.writes.end(),
                                              [](auto& w) { return w.rfind("Tip=", 0) == 0; }));
    }

    double sceneStart = 0;
    TransitionBetweenScenes* fade = nullptr;
    MoveMap* map = nullptr;
    Object* tapArea = nullptr;
};

TEST_F(TipTest, ANewPlayersTipShowsInTheFirstFrameAfterTheFadeInHasEnded) {
    for (std::optional<std::string> tip : {std::optional<std::string>(), {"null"}}) {
        SCOPED_TRACE(tip.value_or("(none)"));
        startRun(tip);
        EXPECT_FALSE(piecesShown());
        EXPECT_TRUE(TipGame::pausegame) << "the run is held from its first frame";
        bool shown = false;
        for (int i = 0; i < 200 && !shown; ++i) {
            float alphaBefore = fade->alpha;
            frames(1);
            shown = piecesShown();
            // Not a frame early, and not a frame late.
            EXPECT_EQ(shown, alphaBefore == 0) << "frame " << i << " alpha " << alphaBefore;
            EXPECT_TRUE(TipGame::pausegame);
            EXPECT_EQ(tipWrites(), shown ? 1 : 0) << "stored as it shows";
        }
        ASSERT_TRUE(shown);
        EXPECT_NEAR(engine.time().time - sceneStart, 1.25, 2.5 / 60);
        EXPECT_EQ(store.getString("Tip"), "Show");
        EXPECT_FALSE(okButton().activeSelf());
        engine.loadSceneNow("Menu");
        resetRunFlags();
    }
}

TEST_F(TipTest, WhileTheTipIsUpTheMapStandsAndTheFieldTakesNoTaps) {
    startRun("null");
    // Where a tap on the field lands, taken while the field still takes taps.
    frames(1);
    auto fieldPoint = engine.tapPoint(*tapArea);
    ASSERT_TRUE(fieldPoint.has_value());
    untilShown();
    float z = map->object().transform().position().z;
    for (int i = 0; i < 3; ++i) {
        FrameInput down, up;
        down.pointer.push_back({PointerEvent::Kind::Press, *fieldPoint});
        up.pointer.push_back({PointerEvent::Kind::Release, *fieldPoint});
        engine.frame(1.0 / 60, down);
        engine.frame(1.0 / 60, up);
        wait(0.3);
    }
    EXPECT_FALSE(tapArea->getComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(DorVorn::Dor_Vorn);
    EXPECT_FLOAT_EQ(map->speed, 15);
    EXPECT_FLOAT_EQ(map->object().transform().position().z, z);

    wait(3);
    tap(okButton());
    EXPECT_FALSE(TipGame::pausegame);
    EXPECT_FALSE(piecesShown());
    EXPECT_FALSE(okButton().activeSelf());
    frames(2);
    EXPECT_LT(map->object().transform().position().z, z);
    tap(*tapArea);
    EXPECT_TRUE(DorVorn::Dor_Vorn);
    EXPECT_EQ(tipWrites(), 1) << "dismissing stores nothing";
}

// The run stands still from its first frame, under the fade-in as under the tip, and takes no
// braking tap: after OK the map sets off from where every run starts, so the player has the
// whole approach to the first platform, as the tip says to brake early.
TEST_F(TipTest, ANewPlayersRunStandsAtRestFromItsFirstFrameUntilOk) {
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        startRun("null");
        const float start = map->object().transform().position().z;
        // Where a tap on the field would land; one comes under the fade-in.
        const Vec2 field{270, 700};
        bool tapped = false;
        while (!okButton().activeSelf() && engine.time().time - sceneStart < 5) {
            if (!tapped && engine.time().time - sceneStart > 0.5) {
                testing::tapAt(engine, field, 1.0 / fps);
                tapped = true;
            }
            engine.frame(1.0 / fps);
            ASSERT_EQ(map->object().transform().position().z, start)
                << engine.time().time - sceneStart << " s into the run";
            ASSERT_FALSE(DorVorn::Dor_Vorn);
        }
        ASSERT_TRUE(okButton().activeSelf());
        engine.frame(1.0 / fps);
        EXPECT_EQ(map->object().transform().position().z, start);
        tap(okButton());
        EXPECT_FALSE(TipGame::pausegame);
        for (int i = 0; i < 3; ++i) engine.frame(1.0 / fps);
        EXPECT_LT(map->object().transform().position().z, start) << "off it goes";
        engine.loadSceneNow("Menu");
        resetRunFlags();
    }
}

TEST_F(TipTest, TheOkButtonWaitsThreeSecondsOfGameTimeFromTheSceneStart) {
    struct Case {
        const char* what;
        double startAt;  // game time when the run starts
        double fps;
    };
    // The long sessions start at moments a float rounds down by a few milliseconds.
    const Case cases[] = {
        {"a run at once", 0, 60},
        {"a run at 144 frames a second", 0, 144},
        {"a run after a long session at 30 frames a second", 54321.9821, 30},
        {"a run after a long session", 100000.003, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.loadSceneNow("Menu");
        if (c.startAt > engine.time().time) engine.frame(c.startAt - engine.time().time);
        startRun("null");
        EXPECT_FALSE(okButton().activeSelf()) << "hidden from the moment the run is built";
        auto since = [&] { return engine.time().time - sceneStart; };
        // Whole frames up to just short of three seconds, then a hitch landing half a
        // millisecond short of them.
        while (since() + 1.0 / c.fps < 2.9995) {
            engine.frame(1.0 / c.fps);
            ASSERT_FALSE(okButton().activeSelf()) << since();
        }
        engine.frame(2.9995 - since());
        EXPECT_FALSE(okButton().activeSelf()) << since();
        EXPECT_TRUE(TipGame::pausegame);
        while (!okButton().activeSelf() && since() < 4) engine.frame(1.0 / c.fps);
        EXPECT_TRUE(okButton().activeSelf());
        EXPECT_GE(since(), 3.0 - 1e-9);
        // Late by at most a frame and the float's rounding of the moment.
        EXPECT_LE(since(), 3.0 + 1.0 / c.fps + 0.008);
        engine.loadSceneNow("Menu");
        resetRunFlags();
    }
}

TEST_F(TipTest, OkHidesThePiecesAtOnceAndItselfByTheNextFrame) {
    startRun("null");
    untilShown();
    wait(3);
    ASSERT_TRUE(okButton().activeSelf());
    okButton().getComponent<ControllerButons>()->click();
    EXPECT_FALSE(TipGame::pausegame);
    EXPECT_FALSE(piecesShown());
    EXPECT_TRUE(okButton().activeSelf());
    frames(1);
    EXPECT_FALSE(okButton().activeSelf());
    // The tip stays down for the rest of the run.
    wait(5);
    EXPECT_FALSE(TipGame::pausegame);
    EXPECT_FALSE(piecesShown());
    EXPECT_FALSE(okButton().activeSelf());
}

TEST_F(TipTest, ARunAfterTheTipWasShownIsNeverPaused) {
    struct Case {
        const char* what;
        bool leaveWhileShown;  // the first run is left with the tip still up
    };
    for (const Case& c : {Case{"a returning player", false}, Case{"a tip left unanswered", true}}) {
        SCOPED_TRACE(c.what);
        if (c.leaveWhileShown) {
            startRun("null");
            untilShown();
            engine.loadSceneNow("Menu");
            ASSERT_EQ(store.getString("Tip"), "Show");
        } else {
            store.values.setString("Tip", "Show");
        }
        startRun("Show");
        float z = map->object().transform().position().z;
        frames(1);
        EXPECT_EQ(tipObject(), nullptr) << "gone after the first frame";
        bool everPaused = false;
        for (int i = 0; i < 300; ++i) {
            frames(1);
            everPaused = everPaused || TipGame::pausegame;
        }
        EXPECT_FALSE(everPaused);
        EXPECT_LT(map->object().transform().position().z, z - 50);
        EXPECT_EQ(tipWrites(), 0);
        engine.loadSceneNow("Menu");
        resetRunFlags();
    }
}

}  // namespace
}  // namespace rs
