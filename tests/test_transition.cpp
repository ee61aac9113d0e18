// The scene fade and the delayed scene change behind every scene button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "engine_fixture.h"
#include "menu/controller_butons.h"
#include "menu/controller_buttons.h"
#include "menu/transition_between_scenes.h"
#include "run/move_train.h"
#include "scenes/scene_kit.h"

namespace rs {
namespace {

using testing::EngineFixture;
using testing::Recorder;

// Steps an engine through small built scenes in frames of game time, and checks how the cover
// fades and when a tapped button replaces the scene. The sceneWith function returns a builder that
// loadScene runs for the starting scene and registerDestinations hands to the engine for the
// scenes to come. Tests tap an object, let game time pass and then read the scene name, the
// cover's alpha and the fade direction. Alpha runs from 1, covered, to 0, clear, and changes by
// fadeSpeed per second; direction is 1 while covering and -1 while clearing.
constexpr double kFrame = 1.0 / 60;
constexpr int kFramesPerSecond = 60;

class TransitionTest : public ::testing::Test, public EngineFixture {
protected:
    // PlayerInputPlay is static and outlives a test, so it is cleared on both sides: an earlier
    // press of Play can't leak in, and this test's press can't leak out.
    TransitionTest() { MoveTrain::PlayerInputPlay = false; }
    ~TransitionTest() override { MoveTrain::PlayerInputPlay = false; }

    // A camera with the fade, when `fading`, and a canvas that `fill` furnishes.
    static Engine::SceneBuilder sceneWith(bool fading, float fadeSpeed,
                                          std::function<void(Object& canvas)> fill = {}) {
        // Capturing by value lets the builder run after this function has returned. What `fill`
        // itself captured by reference is not copied, so those variables must live until the scene
        // is built.
        return [=](Engine&, Scene& scene) {
            Object& camera = kit::camera(scene, {0, 5, -10}, {20, 0, 0});
            if (fading) camera.addComponent<TransitionBetweenScenes>().fadeSpeed = fadeSpeed;
            Object& canvas = kit::canvas(scene, "Canvas");
            if (fill) fill(canvas);
        };
    }
    // The destinations all have a fade, so transition() finds one after the change even when the
    // scene left behind had none.
    void registerDestinations() {
        for (const char* name : {"Menu", "Game", "Create Train", "Shop"})
            engine.registerScene(name, sceneWith(true, 0.8f));
    }
    TransitionBetweenScenes& transition() {
        auto* found = findSceneTransition(engine);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // Press and release go in separate frames, so a tap costs two frames, 1/30 s of game time.
    // Calling value() throws if the target has no point that can be tapped.
    void tap(const Object& target) {
        Vec2 at = engine.tapPoint(target).value();
        FrameInput down, up;
        down.pointer.push_back({PointerEvent::Kind::Press, at});
        up.pointer.push_back({PointerEvent::Kind::Release, at});
        engine.frame(kFrame, down);
        engine.frame(kFrame, up);
    }
    // Frames until `seconds` more of game time have passed.
    void wait(double seconds) {
        // The margin of 1e-9 absorbs rounding: thirty steps of 1/60 may add up to a hair under
        // 0.5, which would otherwise run a thirty-first frame.
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) engine.frame(kFrame);
    }
};

// ---- The delayed scene change --------------------------------------------------------------

struct SceneButton {
    // Serves as the name of the built object, as the key to find it again for the tap, and as the
    // base of the test's name.
    const char* objectName;
    std::function<void(Object&)> add;
    const char* destination;
    // The value PlayerInputPlay must have right after the tap, before the scene changes.
    bool pressesPlay;
};

// GoogleTest finds this overload by argument type and prints the name on failure instead of the
// struct's raw bytes.
void PrintTo(const SceneButton& button, std::ostream* os) {
    *os << button.objectName;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// spaces are dropped and the index is added: "Button Play" at index 0 becomes "ButtonPlay_0". The
// cast is needed because isalnum is undefined for negative char values.
std::string buttonName(const ::testing::TestParamInfo<SceneButton>& param) {
    std::string name;
    for (char c : std::string(param.param.objectName))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name + "_" + std::to_string(param.index);
}

// The first three rows add the same component and differ only in the object's name, so the name
// must decide the destination. The last two use a component of their own per scene.
const SceneButton kSceneButtons[] = {
    {"Button Play", [](Object& o) { o.addComponent<ControllerButons>(); }, "Game", true},
    {"Button Depot", [](Object& o) { o.addComponent<ControllerButons>(); }, "Create Train", false},
    {"Button Shop", [](Object& o) { o.addComponent<ControllerButons>(); }, "Shop", false},
    {"Depot", [](Object& o) { o.addComponent<ButtonCreateTrain>(); }, "Create Train", false},
    {"Shop", [](Object& o) { o.addComponent<ButtonShop>(); }, "Shop", false},
};

class SceneButtonTest : public TransitionTest, public ::testing::WithParamInterface<SceneButton> {};

TEST_P(SceneButtonTest, LoadsItsSceneOneSecondAfterTheClickWhateverTheFade) {
    // A full fade takes 1.25 s, 10 s and 0.2 s at these speeds, so the fixed delay is tested
    // against fades both longer and shorter than itself, and against none.
    const struct {
        bool fading;
        float fadeSpeed;
    } fades[] = {{true, 0.8f}, {true, 0.1f}, {true, 5.0f}, {false, 0}};
    registerDestinations();
    for (const auto& fade : fades) {
        SCOPED_TRACE(fade.fading ? "fade speed " + std::to_string(fade.fadeSpeed) : "no fade");
        // Reset on each pass, because the Play button leaves the flag true after the pass before.
        MoveTrain::PlayerInputPlay = false;
        const SceneButton& button = GetParam();
        loadScene("From", sceneWith(fade.fading, fade.fadeSpeed, [&](Object& canvas) {
                      button.add(kit::image(canvas, button.objectName, {0.5f, 0.5f}, {0, 0},
                                            {300, 120}, {}));
                  }));
        wait(3);  // long since faded in
        tap(*engine.scene().findAny(button.objectName));
        EXPECT_EQ(MoveTrain::PlayerInputPlay, button.pressesPlay);
        if (fade.fading) {
            EXPECT_EQ(transition().direction(), 1);
        }

        // One long frame of 59/60 s stops just short of the second counted from the click. The
        // next frame adds the last 1/60 s, and the scene must change in that very frame.
        engine.frame(kFrame * (kFramesPerSecond - 1));
        EXPECT_EQ(engine.scene().name(), "From");
        engine.frame(kFrame);
        // Stops here on a wrong scene, since the checks below would otherwise read the fade of the
        // scene that was never left.
        ASSERT_EQ(engine.scene().name(), button.destination);
        EXPECT_EQ(transition().alpha, 1.0f) << "a new scene starts covered";
        EXPECT_EQ(transition().direction(), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, SceneButtonTest, ::testing::ValuesIn(kSceneButtons), buttonName);

// The destinations are deliberately not registered, so the load that falls due one second after
// the click finds no "Shop" scene.
TEST_F(TransitionTest, AnUnknownSceneIsLoggedAndTheSceneStays) {
    loadScene("From", sceneWith(true, 0.8f, [](Object& canvas) {
                  kit::image(canvas, "Shop", {0.5f, 0.5f}, {0, 0}, {300, 120}, {})
                      .addComponent<ButtonShop>();
              }));
    engine.frame(kFrame);
    tap(*engine.scene().findAny("Shop"));
    wait(1.5);
    EXPECT_EQ(engine.scene().name(), "From");
    EXPECT_EQ(capture.count("Scene \"Shop\" does not exist"), 1);
    // The cover clears again rather than leaving the player in the dark.
    wait(2);
    // The load fails 1 s after the click and this check comes 3.5 s after it. Clearing a full
    // cover at 0.8 per second needs 1.25 s, well inside the 2.5 s between.
    EXPECT_EQ(transition().alpha, 0);
}

// While a change is under way the scene being left takes no tap; a change that never happens (an
// unknown scene, or its button gone during the wait) gives the scene its taps back.
TEST_F(TransitionTest, AChangeThatNeverHappensGivesTheSceneItsTapsBack) {
    for (bool buttonGoes : {false, true}) {
        SCOPED_TRACE(buttonGoes ? "the button goes" : "an unknown scene");
        std::vector<std::string> events;
        loadScene("From", sceneWith(true, 0.8f, [&](Object& canvas) {
                      kit::image(canvas, "Shop", {0.5f, 0.8f}, {0, 0}, {300, 120}, {})
                          .addComponent<ButtonShop>();
                      kit::image(canvas, "Other", {0.5f, 0.3f}, {0, 0}, {300, 120}, {})
                          .addComponent<Recorder>("other", &events);
                  }));
        engine.frame(kFrame);
        Object& other = *engine.scene().findAny("Other");
        tap(*engine.scene().findAny("Shop"));
        EXPECT_TRUE(engine.sceneChangeUnderWay());
        // A lambda, so that the search is repeated on the current events; an iterator kept from
        // before a push_back could be invalid.
        auto pressed = [&] { return std::find(events.begin(), events.end(), "other:press"); };
        tap(other);
        EXPECT_EQ(pressed(), events.end()) << "the scene is being left";
        // Deactivating the button during its wait cancels the pending change, although here too no
        // "Shop" scene is registered.
        if (buttonGoes) engine.scene().findAny("Shop")->setActive(false);
        wait(1.5);
        EXPECT_EQ(engine.scene().name(), "From");
        EXPECT_FALSE(engine.sceneChangeUnderWay());
        wait(1.5);
        EXPECT_EQ(transition().alpha, 0) << "the cover clears again";
        tap(other);
        EXPECT_NE(pressed(), events.end());
    }
}

// ---- The fade ------------------------------------------------------------------------------

TEST_F(TransitionTest, ASceneFadesInToExactlyClearAndStaysThere) {
    loadScene("From", sceneWith(true, 0.8f));
    wait(0.5);
    // Half a second at 0.8 per second takes 0.4 off the starting 1.
    EXPECT_NEAR(transition().alpha, 0.6f, 1e-4);
    EXPECT_NEAR(transition().cover()->color.a, 0.6f, 1e-4);
    wait(0.8);  // 1.25 s in all, and a little more
    // Compared exactly, not nearly: the last step would pass 0, so alpha has to be clamped to it.
    EXPECT_EQ(transition().alpha, 0.0f);
    wait(1);
    EXPECT_EQ(transition().alpha, 0.0f);
    EXPECT_EQ(transition().cover()->color.a, 0.0f);
}

TEST_F(TransitionTest, FadingOutReachesExactlyCoveredAndStaysThere) {
    loadScene("From", sceneWith(true, 0.8f));
    wait(2);
    EXPECT_EQ(transition().BeginFade(1), 1.0f);
    wait(0.5);
    EXPECT_NEAR(transition().alpha, 0.4f, 1e-4);
    wait(1);
    EXPECT_EQ(transition().alpha, 1.0f);
    wait(1);
    EXPECT_EQ(transition().alpha, 1.0f);
    EXPECT_EQ(transition().cover()->color, (Color{0, 0, 0, 1}));
}

// BeginFade returns the direction it was given, not the fade's duration, which at speed 3 would be
// 1/3 s. A caller that waits for the result of BeginFade(1) therefore waits one second at any
// speed.
TEST_F(TransitionTest, TheWaitIsTheDirectionWhateverTheSpeed) {
    loadScene("From", sceneWith(true, 3.0f));
    EXPECT_EQ(transition().BeginFade(1), 1.0f);
    EXPECT_EQ(transition().BeginFade(-1), -1.0f);
}

TEST_F(TransitionTest, TheCoverIsDrawnOverTheWholeScreenAboveTheInterface) {
    loadScene("From", sceneWith(true, 0.8f, [](Object& canvas) {
                  kit::image(canvas, "Button", {0.5f, 0.5f}, {0, 0}, {300, 120}, {1, 0, 0, 1});
                  // A high order on the canvas shows that the cover lies on top by rule and not
                  // because the other interface happens to sort low.
                  canvas.getComponent<Canvas>()->sortingOrder = 100;
              }));
    wait(0.25);
    DrawList list;
    engine.buildDrawList(list);
    ASSERT_FALSE(list.ui.empty());
    // Interface items are painted in list order, so the last one is on top. Its alpha is 0.8 after
    // 0.25 s: 1 - 0.25 * 0.8.
    const DrawQuad& top = list.ui.back().quad;
    EXPECT_EQ(list.ui.back().kind, DrawUiItem::Kind::Quad);
    EXPECT_FLOAT_EQ(top.rect.x, 0);
    EXPECT_FLOAT_EQ(top.rect.y, 0);
    EXPECT_FLOAT_EQ(top.rect.w, static_cast<float>(engine.screenWidth()));
    EXPECT_FLOAT_EQ(top.rect.h, static_cast<float>(engine.screenHeight()));
    EXPECT_NEAR(top.color.a, 0.8f, 1e-4);
}

TEST_F(TransitionTest, TapsGoThroughTheCoverWhileItFades) {
    std::vector<std::string> events;
    loadScene("From", sceneWith(true, 0.8f, [&](Object& canvas) {
                  kit::image(canvas, "Button", {0.5f, 0.5f}, {0, 0}, {300, 120}, {})
                      .addComponent<Recorder>("button", &events);
              }));
    engine.frame(kFrame);
    // After one frame alpha is about 0.987, so the tap goes through a nearly opaque cover. Only a
    // scene change under way blocks taps, not the cover.
    ASSERT_GT(transition().alpha, 0.9f);
    tap(*engine.scene().findAny("Button"));
    EXPECT_NE(std::find(events.begin(), events.end(), "button:click"), events.end());
}

TEST_F(TransitionTest, ASceneLoadTurnsASurvivingFadeBackIn) {
    // "Next" has no fade of its own, so the one found after the load can only be the survivor.
    engine.registerScene("Next", sceneWith(false, 0));
    loadScene("From", sceneWith(true, 0.8f));
    transition().object().surviveSceneChange();
    // Starts a fade to covered, so that the -1 read after the load must come from the load itself.
    transition().BeginFade(1);
    engine.loadSceneNow("Next");
    EXPECT_EQ(transition().direction(), -1);
}

TEST_F(TransitionTest, ACopiedCameraBringsItsOwnSingleCover) {
    loadScene("From", sceneWith(true, 0.8f));
    Object& original = transition().object();
    Object& copy = engine.instantiate(original);
    auto& copied = *copy.getComponent<TransitionBetweenScenes>();
    // Exactly one child: the copy must not hold both a duplicate of the original's cover and a new
    // one.
    ASSERT_EQ(copy.children().size(), 1u);
    EXPECT_EQ(&copied.cover()->object(), copy.children().front());
    EXPECT_NE(copied.cover(), transition().cover());
}

}  // namespace
}  // namespace rs
