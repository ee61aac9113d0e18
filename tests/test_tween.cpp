// Tweens carry objects to a target in game time, call back once on arrival, and end with their
// object or the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui.h"

namespace rs {
namespace {

using testing::EngineFixture;

class TweenTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        fx.loadScene("Scene", [this](Engine&, Scene& scene) {
            mover = &scene.create("Mover");
            mover->transform().setPosition({0, 0, 0});
        });
    }
    double dt() const { return 1.0 / GetParam(); }
    // Frames until `seconds` of game time have passed.
    void wait(double seconds) {
        double until = fx.engine.time().time + seconds;
        while (fx.engine.time().time < until - 1e-9) fx.engine.frame(dt());
    }

    EngineFixture fx;
    Object* mover = nullptr;
};

TEST(EaseTest, EveryEasingStartsAtZeroAndEndsAtOne) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::OutBack}) {
        EXPECT_FLOAT_EQ(eased(e, 0), 0);
        EXPECT_FLOAT_EQ(eased(e, 1), 1);
        EXPECT_FLOAT_EQ(eased(e, 2), 1) << "past the end stays there";
    }
    EXPECT_FLOAT_EQ(eased(Ease::Linear, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(eased(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(eased(Ease::InOutQuad, 0.5f), 0.5f);
    EXPECT_GT(eased(Ease::OutBack, 0.8f), 1) << "overshoots before settling";
}

// A linear move is half way at half time and lands exactly on its target, calling back once,
// in the frame its duration is over, at any frame rate.
TEST_P(TweenTest, ALinearMoveArrivesOnTimeAndCallsBackOnce) {
    int calls = 0;
    double arrivedAt = -1;
    fx.engine.tweens().moveTo(*mover, {10, 0, -4}, 1.0, Ease::Linear, [&] {
        ++calls;
        arrivedAt = fx.engine.time().time;
    });
    wait(0.5);
    EXPECT_NEAR(mover->transform().position().x, 10 * fx.engine.time().time, 1e-3);
    wait(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(arrivedAt, 1.0, dt() + 1e-9);
    EXPECT_EQ(mover->transform().position(), (Vec3{10, 0, -4}));
    wait(0.5);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(fx.engine.tweens().running(), 0u);
}

TEST_P(TweenTest, RemovingTheObjectOrChangingTheSceneEndsItsTweenWithoutACallback) {
    int calls = 0;
    fx.engine.tweens().moveTo(*mover, {10, 0, 0}, 0.5, Ease::Linear, [&] { ++calls; });
    wait(0.2);
    mover->destroy();
    wait(1);
    EXPECT_EQ(calls, 0);

    fx.engine.registerScene("Other", [](Engine&, Scene& scene) { scene.create("Other"); });
    Object& stayer = fx.engine.scene().create("Stayer");
    stayer.surviveSceneChange();
    fx.engine.tweens().moveTo(stayer, {5, 0, 0}, 0.5, Ease::Linear, [&] { ++calls; });
    fx.engine.loadScene("Other");
    wait(1);
    EXPECT_EQ(calls, 0) << "a scene change ends every tween, even on a surviving object";
    EXPECT_EQ(fx.engine.tweens().running(), 0u);
}

// Arrivals call back in starting order; a tween started by a callback moves from the next frame.
TEST_P(TweenTest, ArrivalsCallBackInOrderAndATweenStartedThenWaitsForTheNextFrame) {
    std::vector<std::string> events;
    Object& second = fx.engine.scene().create("Second");
    fx.engine.tweens().moveTo(*mover, {1, 0, 0}, 0.0, Ease::Linear, [&] {
        events.push_back("mover");
        fx.engine.tweens().moveTo(*mover, {2, 0, 0}, 0.0, Ease::Linear,
                                  [&] { events.push_back("mover again"); });
    });
    fx.engine.tweens().moveTo(second, {1, 0, 0}, 0.0, Ease::Linear,
                              [&] { events.push_back("second"); });
    fx.engine.frame(dt());
    EXPECT_EQ(events, (std::vector<std::string>{"mover", "second"}));
    EXPECT_EQ(mover->transform().position().x, 1);
    fx.engine.frame(dt());
    EXPECT_EQ(events.back(), "mover again");
    EXPECT_EQ(mover->transform().position().x, 2);
}

// An interface object moves on its canvas, in canvas units.
TEST_P(TweenTest, AnInterfaceObjectMovesInCanvasUnits) {
    Object& ui = fx.engine.scene().create("Canvas");
    ui.addComponent<Canvas>();
    ui.addComponent<RectTransform>();
    Object& icon = ui.createChild("Icon");
    icon.addComponent<RectTransform>().place({0, 0}, {100, 100}, {50, 50});
    fx.engine.tweens().moveTo(icon, {300, 500, 0}, 0.4, Ease::OutQuad);
    wait(0.4);
    Vec3 at = placeOf(icon);
    EXPECT_FLOAT_EQ(at.x, 300);
    EXPECT_FLOAT_EQ(at.y, 500);
    EXPECT_NEAR(icon.getComponent<RectTransform>()->sizeDelta().x, 50, 1e-3) << "keeps its size";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, TweenTest, ::testing::Values(30, 60, 144));

}  // namespace
}  // namespace rs

namespace rs {
namespace {

// Where a frame's tween step falls: after every update (and the timed sequences), before every
// lateUpdate.
class PlaceWatcher : public ComponentOf<PlaceWatcher> {
public:
    static constexpr std::string_view kTypeName = "PlaceWatcher";
    float inUpdate = -1, inLateUpdate = -1;
    void update() override { inUpdate = object().transform().position().x; }
    void lateUpdate() override { inLateUpdate = object().transform().position().x; }
};

TEST(TweenMomentTest, TweensMoveBetweenTheFramesUpdatesAndItsLateUpdates) {
    EngineFixture fx;
    PlaceWatcher* watcher = nullptr;
    fx.loadScene("Scene", [&](Engine&, Scene& scene) {
        watcher = &scene.create("Mover").addComponent<PlaceWatcher>();
    });
    fx.frames(1);
    fx.engine.tweens().moveTo(watcher->object(), {6, 0, 0}, 0.0, Ease::Linear);
    fx.frames(1);
    EXPECT_EQ(watcher->inUpdate, 0);
    EXPECT_EQ(watcher->inLateUpdate, 6);
}

}  // namespace
}  // namespace rs
