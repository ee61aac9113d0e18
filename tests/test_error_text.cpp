// Floating error texts: where each scene shows them, and how they rise, fade and go.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/ui.h"
#include "scenes/error_text.h"
#include "scenes/scene_kit.h"
#include "ui/errors_all_scene.h"

namespace rs {
namespace {

using testing::EngineFixture;

// Four scenes are registered with only a camera and the error texts, so a test enters one, asks
// its ErrorsAllScene for a text and steps engine time to watch what becomes of it. Expected places
// come from a probe built from the same template, with the coordinates a scene takes from the
// caller laid over it. Texts that should vanish are held as Ref<Object>, which turns false once
// the object is gone and can still be tested then.
class ErrorTextTest : public ::testing::Test, public EngineFixture {
protected:
    ErrorTextTest() {
        for (const char* name : {"Menu", "Game", "Shop", "Create Train"}) {
            engine.registerScene(name, [](Engine& e, Scene& scene) {
                kit::camera(scene, {0, 5, -10}, {20, 0, 0});
                addErrorText(e, scene);
            });
        }
    }
    // The name must be one the constructor registered, because the found component is dereferenced
    // at once. Loading replaces the scene, so take a new reference on each entry.
    ErrorsAllScene& enter(const std::string& scene) {
        engine.loadSceneNow(scene);
        frames(1);
        return *engine.scene().findComponent<ErrorsAllScene>();
    }
    void wait(double seconds) {
        // The 1e-9 absorbs rounding in the summed sixtieths: a wait of 0.5 runs 30 frames, not a
        // 31st because the sum fell a hair short.
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) engine.frame(1.0 / 60);
    }
    // The template's own place under the canvas, as the run shows it.
    Vec3 templatePlace() {
        // The probe hangs under the same canvas as a real text, so its layout resolves against the
        // same rectangle. Its place is read before it is destroyed.
        Object& probe =
            engine.instantiate(errorTextTemplate(engine), engine.scene().findAny("Canvas Errors"));
        Vec3 at = interfacePosition(probe);
        probe.destroy();
        return at;
    }
};

TEST_F(ErrorTextTest, EachScenePlacesTheTextByItsOwnRule) {
    const Vec3 refusedAt{300, 700, 0};
    struct Case {
        const char* scene;
        // A false flag means that coordinate of the request is ignored and the template's stands.
        // Create Train thus keeps the template's x, which must also be the canvas centre, and
        // takes y = 700.
        bool xGiven, yGiven, centred;
    };
    const Case cases[] = {{"Menu", true, true, false},
                          {"Shop", true, true, false},
                          {"Create Train", false, true, true},
                          {"Game", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ErrorsAllScene& errors = enter(c.scene);
        // Taken after entering, since the probe needs this scene's canvas.
        Vec3 expected = templatePlace();
        if (c.xGiven) expected.x = refusedAt.x;
        if (c.yGiven) expected.y = refusedAt.y;
        Object* shown = errors.ShowErrorText(refusedAt, "NEED COINS");
        ASSERT_NE(shown, nullptr);
        Vec3 at = interfacePosition(*shown);
        EXPECT_NEAR(at.x, expected.x, 1e-3f);
        EXPECT_NEAR(at.y, expected.y, 1e-3f);
        if (c.centred) {
            auto* canvas = engine.scene().findAny("Canvas Errors")->getComponent<RectTransform>();
            EXPECT_NEAR(at.x, canvas->canvasRect().center().x, 1e-3f);
        }
        EXPECT_EQ(shown->getComponent<Text>()->text, "NEED COINS");
    }
}

TEST_F(ErrorTextTest, ATextRisesFadesAndGoesAfterAboutTwoSeconds) {
    ErrorsAllScene& errors = enter("Game");
    Ref<Object> first = errors.ShowErrorText({}, "NEED COINS");
    // The stagger gives the two texts different ages, so a clock shared between them would show up
    // below.
    wait(0.5);
    Ref<Object> second = errors.ShowErrorText({}, "NEED 3 LEVEL PLATFORMS");
    frames(1);
    float startY = interfacePosition(*second).y;
    wait(0.5);
    EXPECT_GT(interfacePosition(*second).y, startY);
    EXPECT_LT(second->getComponent<Text>()->color.a, 1.0f);
    // The alpha reaches 0.1 after ln 10 / 1.2, about 1.9 s; each text on its own clock.
    wait(0.95);
    // In frames, the first text is now 118 old (1.97 s, past the limit) and the second 88 (1.47
    // s). The last wait brings the second to 124, about 2.07 s.
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
    wait(0.6);
    EXPECT_FALSE(second);
}

// Where the text stands on the refused button it stays there, on a plate as wide as its words
// that fades with them; the run's text rises, bare.
TEST_F(ErrorTextTest, OnARefusedButtonTheTextStaysOnAPlateThatFadesWithIt) {
    struct Case {
        const char* scene;
        bool standsOnAPlate;
    };
    for (Case c : {Case{"Menu", true}, Case{"Shop", true}, Case{"Game", false}}) {
        SCOPED_TRACE(c.scene);
        ErrorsAllScene& errors = enter(c.scene);
        Ref<Object> shown = errors.ShowErrorText({700, 900, 0}, "NEED COINS");
        ASSERT_TRUE(shown);
        frames(1);
        const Vec3 start = interfacePosition(*shown);
        auto* plate = shown->getComponent<Image>();
        ASSERT_NE(plate, nullptr);
        // The Image exists in all three scenes; only its enabled flag tells a plate from bare
        // text.
        EXPECT_EQ(plate->enabled(), c.standsOnAPlate);
        float width = shown->getComponent<RectTransform>()->sizeDelta().x;
        if (c.standsOnAPlate)
            EXPECT_LT(width, 600.0f) << "narrowed to its words";
        else
            EXPECT_EQ(width, 1000.0f);
        const float full = plate->color.a;
        wait(0.3);
        const Text& words = *shown->getComponent<Text>();
        if (c.standsOnAPlate) {
            EXPECT_EQ(plate->color.a, full) << "still hides the caption";
        }
        // This makes one second and a frame in all, short of the 1.9 s lifetime, so the plate
        // pointer and the words reference still lead to a living object.
        wait(0.7);
        if (c.standsOnAPlate) {
            EXPECT_NEAR(interfacePosition(*shown).y, start.y, 1e-3f);
            EXPECT_LT(plate->color.a, full);
            // The plate starts fading later than the words but may not outlast them: at a text
            // alpha of 0.3 it may have 0.6 at most.
            EXPECT_LE(plate->color.a, 2 * words.color.a);
        } else {
            EXPECT_GT(interfacePosition(*shown).y, start.y + 100);
        }
    }
}

TEST_F(ErrorTextTest, ATemplateAlreadyFaintGoesAfterItsFirstFrame) {
    ErrorsAllScene& errors = enter("Game");
    Object& faint = engine.templates().add("Faint Error");
    faint.addComponent<RectTransform>();
    // 0.1 is the alpha at which a text is removed, so this one is spent from the start.
    faint.addComponent<Text>().color.a = 0.1f;
    faint.addComponent<AnimationTextError>();
    errors.ErrorTextPrefab = faint;
    Ref<Object> shown = errors.ShowErrorText({}, "NEED COINS");
    frames(2);
    EXPECT_FALSE(shown);
}

TEST_F(ErrorTextTest, WithoutATemplateNothingShowsAndTheLogSaysSo) {
    ErrorsAllScene& errors = enter("Menu");
    errors.ErrorTextPrefab = nullptr;
    EXPECT_EQ(errors.ShowErrorText({}, "NEED COINS"), nullptr);
    // The warning must be the last line logged, so nothing may be logged after it.
    EXPECT_EQ(capture.lines.back().first, LogLevel::Warning);
}

}  // namespace
}  // namespace rs
