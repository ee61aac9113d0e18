// Interface buttons: press feedback and sound, the sound switch, panels, the play button's lock,
// the tip's OK button and the leaderboard request.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "menu/button_animator.h"
#include "menu/button_sound_on_off.h"
#include "menu/controller_butons.h"
#include "menu/controller_butons_settings.h"
#include "menu/controller_buttons.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "run/move_train.h"
#include "run/tip_game.h"
#include "scenes/scene_kit.h"

namespace rs {
namespace {

constexpr double kFrame = 1.0 / 60;
// Insets differ between caption and icon and are never zero, so a test can tell untouched children
// from shifted ones. On the 300 by 120 button they leave the caption 288 by 108 and the icon 276
// by 80.
constexpr Vec2 kCaptionMin{6, 6}, kCaptionMax{-6, -6};
constexpr Vec2 kIconMin{12, 20}, kIconMax{-12, -20};
const std::string kResting = "panel";
const std::string kPressed = "round";
// Compared whole against the log, so a message cut down to its code or its text would fail.
const std::string kFailure = "SIGN_IN_REQUIRED: the player is not signed in";

// Answers a leaderboard request a moment later, on the main thread, as the real service does.
class LeaderboardService : public RecordingGamesService {
public:
    // Set by the fixture after construction: the engine is built with the address of this service,
    // so the service has to exist first.
    Engine* engine = nullptr;
    bool opens = false;
    int requests = 0;
    // Counts the request at once but answers 0.2 s later, about 12 frames at 60 a second. `opens`
    // is read when the answer is due, not when the request is made. An opened screen closes again
    // immediately; a refused one reports the failure and never calls `closed`.
    void showAllLeaderboards(ScreenOpened opened, std::function<void()> closed) override {
        ++requests;
        engine->post(0.2, [this, opened, closed] {
            opened(opens, opens ? "" : kFailure);
            if (opens) closed();
        });
    }
};

// Shared fixture: an engine on a memory store with sound switched on, a press sound template and
// the leaderboard service. It clears the static flags on both sides of a test, because they
// outlive the engine and would leak into the next one.
class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        games.engine = &engine;
        store.setString("Sound", "On");
        pressSound = engine.templates().add("Sound Press");
        MoveTrain::PlayerInputPlay = false;
        TipGame::pausegame = false;
    }
    ~ButtonTest() override {
        MoveTrain::PlayerInputPlay = false;
        TipGame::pausegame = false;
    }

    // Builds and starts a scene whose canvas `fill` furnishes.
    void show(std::function<void(Object& canvas)> fill) {
        // The builder is copied into the engine, but the tests' functions capture their own locals
        // by reference. That holds because the scene is loaded inside show(); loading "Buttons"
        // again after those locals are gone would not be valid. Calling show() again registers the
        // name anew, which the table tests do once per case.
        engine.registerScene("Buttons", [fill](Engine&, Scene& scene) {
            kit::camera(scene, {0, 5, -10}, {20, 0, 0});
            fill(kit::canvas(scene, "Canvas"));
        });
        engine.loadSceneNow("Buttons");
        // One frame lets the components start, so tests can check the starting look straight after
        // show().
        engine.frame(kFrame);
    }
    // Also used for closed panels and hidden ticks, so the lookup has to reach inactive objects.
    Object& find(const std::string& name) {
        Object* found = engine.scene().findAny(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    // Sends a single event and runs the frame that handles it, so by its return the button has
    // reacted.
    void pointer(PointerEvent::Kind kind, Vec2 at) {
        FrameInput input;
        input.pointer.push_back({kind, at});
        engine.frame(kFrame, input);
    }
    // A target with no point on screen makes value() throw, which fails the test at the tap and
    // not at some later check.
    Vec2 centreOf(const Object& target) { return engine.tapPoint(target).value(); }
    void press(const Object& target) { pointer(PointerEvent::Kind::Press, centreOf(target)); }
    void releaseOver(const Object& target) {
        pointer(PointerEvent::Kind::Release, centreOf(target));
    }
    // Takes two frames, about 0.033 s, with the press and the release in separate ones.
    void tap(const Object& target) {
        press(target);
        releaseOver(target);
    }
    // Counts the sound objects in the scene now. The template lives in the engine's templates,
    // outside the scene, so it adds nothing to the count.
    int soundsPlayed() const { return engine.scene().count("Sound Press"); }

    MemoryStore store;
    Log log;
    LeaderboardService games;
    // Declared after the store, log and service whose addresses it takes, so it is built after
    // them and destroyed before them.
    Engine engine{{&store, nullptr, &log, &games}};
    LogCapture capture{log};
    Ref<Object> pressSound;
};

// A button: an image with a caption and an icon stretched over it, inset.
Object& addButton(Object& canvas, const std::string& name, Vec2 position = {0, 0}) {
    Object& button = kit::image(canvas, name, {0.5f, 0.5f}, position, {300, 120}, {}, kResting);
    Object& caption = button.createChild("Caption");
    caption.addComponent<RectTransform>().stretch(kCaptionMin, kCaptionMax);
    caption.addComponent<Text>().text = name;
    Object& icon = button.createChild("Icon");
    icon.addComponent<RectTransform>().stretch(kIconMin, kIconMax);
    // The icon lies over the middle of the button, where the tests tap; as a raycast target it
    // could take the press itself.
    icon.addComponent<Image>().raycastTarget = false;
    return button;
}

// Expects a button made by addButton(): a missing child or RectTransform is dereferenced
// unchecked.
RectTransform& rectOf(Object& button, const char* child) {
    return *button.findChild(child)->getComponent<RectTransform>();
}

// ---- Press feedback ------------------------------------------------------------------------

struct FeedbackKind {
    // Also becomes the suffix of the test name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Adds the button's component; an empty sprite name leaves that sprite unset.
    std::function<void(Object&, const Ref<Object>& sound, std::string pressed, std::string resting)>
        add;
    // Vertical offsets given to the children, as absolute values that replace their insets. With 3
    // and 10, the press puts them at 3 and the release at 10, a rise of 7.
    int pressedShift, releasedShift;
};

// GoogleTest finds this by argument lookup and prints the kind's name in failures in place of the
// raw bytes of the struct.
void PrintTo(const FeedbackKind& kind, std::ostream* os) {
    *os << kind.name;
}

std::string kindName(const ::testing::TestParamInfo<FeedbackKind>& param) {
    return param.param.name;
}

// Order matters: the optional sprite tests below take every entry but the first. The three
// components name their fields differently, so each entry maps the common arguments onto its own.
const FeedbackKind kFeedbackKinds[] = {
    {"ControllerButtons",
     [](Object& o, const Ref<Object>& sound, std::string pressed, std::string resting) {
         auto& b = o.addComponent<ControllerButtons>();
         b.SoundObj = sound;
         b.InputSprite = std::move(pressed);
         b.DefaultSprite = std::move(resting);
     },
     -9, 0},
    {"ControllerButons",
     [](Object& o, const Ref<Object>& sound, std::string pressed, std::string resting) {
         auto& b = o.addComponent<ControllerButons>();
         b.Sound = sound;
         b.InputButton = std::move(pressed);
         b.DefaultButton = std::move(resting);
     },
     -9, 0},
    {"ControllerButonsSettings",
     [](Object& o, const Ref<Object>& sound, std::string pressed, std::string resting) {
         auto& b = o.addComponent<ControllerButonsSettings>();
         b.Sound = sound;
         b.InputButton = std::move(pressed);
         b.DefaultButton = std::move(resting);
     },
     3, 10},
};

// Runs one button of the current kind through the fixture, with either sprite name left empty on
// request.
class PressFeedbackTest : public ButtonTest, public ::testing::WithParamInterface<FeedbackKind> {
protected:
    Object& showButton(std::string pressed, std::string resting) {
        show([&](Object& canvas) {
            Object& button = addButton(canvas, "Button Feedback");
            button.getComponent<Image>()->sprite = "circle";  // the start sets the resting look
            GetParam().add(button, pressSound, pressed, resting);
        });
        return find("Button Feedback");
    }
    // Compares both corners of both children, so a change of size is caught as well as a move.
    void expectChildrenAt(Object& button, Vec2 captionMin, Vec2 captionMax, Vec2 iconMin,
                          Vec2 iconMax) {
        EXPECT_EQ(rectOf(button, "Caption").offsetMin, captionMin);
        EXPECT_EQ(rectOf(button, "Caption").offsetMax, captionMax);
        EXPECT_EQ(rectOf(button, "Icon").offsetMin, iconMin);
        EXPECT_EQ(rectOf(button, "Icon").offsetMax, iconMax);
    }
    // A shift sets both corners to the same offset, which drops the insets. At -9 each child is as
    // large as the button, 300 by 120, and sits 9 lower.
    void expectChildrenShifted(Object& button, int shift) {
        Vec2 at{0, static_cast<float>(shift)};
        expectChildrenAt(button, at, at, at, at);
    }
};

TEST_P(PressFeedbackTest, PressSinksTheChildrenAndReleaseRaisesThem) {
    Object& button = showButton(kPressed, kResting);
    auto& image = *button.getComponent<Image>();
    EXPECT_EQ(image.sprite, kResting);
    // Starting sets the sprite but leaves the insets alone; the offsets change from the first
    // press on.
    expectChildrenAt(button, kCaptionMin, kCaptionMax, kIconMin, kIconMax);

    press(button);
    EXPECT_EQ(image.sprite, kPressed);
    expectChildrenShifted(button, GetParam().pressedShift);
    EXPECT_EQ(soundsPlayed(), 1);

    releaseOver(button);
    EXPECT_EQ(image.sprite, kResting);
    expectChildrenShifted(button, GetParam().releasedShift);
    // Still one: the release adds no sound of its own.
    EXPECT_EQ(soundsPlayed(), 1);
}

TEST_P(PressFeedbackTest, ReleaseAwayFromTheButtonStillRestoresIt) {
    Object& button = showButton(kPressed, kResting);
    press(button);
    // A point near the screen corner, well outside the button in the middle, so the release has to
    // reach the button that was pressed, not the one under the pointer.
    pointer(PointerEvent::Kind::Release, {2, 2});
    EXPECT_EQ(button.getComponent<Image>()->sprite, kResting);
    expectChildrenShifted(button, GetParam().releasedShift);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PressFeedbackTest, ::testing::ValuesIn(kFeedbackKinds), kindName);

// The menu's buttons may go without either sprite.
class OptionalSpriteTest : public PressFeedbackTest {};

TEST_P(OptionalSpriteTest, WithoutAPressedSpriteThePressOnlyPlaysItsSound) {
    Object& button = showButton("", kResting);
    press(button);
    EXPECT_EQ(soundsPlayed(), 1);
    EXPECT_EQ(button.getComponent<Image>()->sprite, kResting);
    // The shift goes with the sprite change: with no pressed sprite, the children keep their
    // insets too.
    expectChildrenAt(button, kCaptionMin, kCaptionMax, kIconMin, kIconMax);
}

TEST_P(OptionalSpriteTest, WithoutARestingSpriteTheReleaseKeepsThePressedLook) {
    Object& button = showButton(kPressed, "");
    // With no resting sprite to apply, the start leaves the builder's own sprite in place.
    EXPECT_EQ(button.getComponent<Image>()->sprite, "circle");
    press(button);
    releaseOver(button);
    EXPECT_EQ(button.getComponent<Image>()->sprite, kPressed);
    // The children stay down as well. The settings kind, for example, remains at 3 and does not go
    // on to 10.
    expectChildrenShifted(button, GetParam().pressedShift);
}

// Every kind after the first, single-purpose one.
INSTANTIATE_TEST_SUITE_P(MenuKinds, OptionalSpriteTest,
                         ::testing::ValuesIn(std::begin(kFeedbackKinds) + 1,
                                             std::end(kFeedbackKinds)),
                         kindName);

TEST_F(ButtonTest, MenuButtonStartPutsTheStoredChildrenAtRestThenCollectsAll) {
    show([&](Object& canvas) {
        Object& button = addButton(canvas, "Button Feedback");
        auto& controller = button.addComponent<ControllerButons>();
        controller.DefaultButton = kResting;
        controller.InputButton = kPressed;
        // Only the caption is listed in advance. The start zeroes the offsets of listed children
        // first and gathers all children afterwards, so the icon keeps its insets although the
        // list ends with two entries. Gathering first would have zeroed the icon too.
        controller.childrenButton = {button.findChild("Caption")->getComponent<RectTransform>()};
    });
    Object& button = find("Button Feedback");
    EXPECT_EQ(rectOf(button, "Caption").offsetMin, (Vec2{0, 0}));
    EXPECT_EQ(rectOf(button, "Caption").offsetMax, (Vec2{0, 0}));
    EXPECT_EQ(rectOf(button, "Icon").offsetMin, kIconMin);
    EXPECT_EQ(button.getComponent<ControllerButons>()->childrenButton.size(), 2u);
}

TEST_F(ButtonTest, ThePressSoundPlaysOnlyWhenTheSwitchReadsExactlyOn) {
    // The near misses show that the comparison respects case and does not trim spaces.
    const struct {
        const char* stored;
        int sounds;
    } cases[] = {{"On", 1}, {"Off", 0}, {"", 0}, {"on", 0}, {"On ", 0}};
    show([&](Object& canvas) {
        addButton(canvas, "Button Feedback").addComponent<ControllerButtons>().SoundObj =
            pressSound;
    });
    Object& button = find("Button Feedback");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Changed while the scene is already running, so the button must read the switch at the
        // press and not remember it from its start.
        store.setString("Sound", c.stored);
        // Sounds of earlier cases may still be in the scene, so only the difference made by this
        // tap counts.
        int before = soundsPlayed();
        tap(button);
        EXPECT_EQ(soundsPlayed() - before, c.sounds);
    }
}

// ---- The sound switch ----------------------------------------------------------------------

class SoundSwitchTest : public ButtonTest {
protected:
    void showSwitch() {
        show([&](Object& canvas) {
            Object& button = addButton(canvas, "Button Sound");
            Object& tick = kit::image(button, "Tick", {0.5f, 0.5f}, {0, 0}, {60, 60}, {}, "check");
            // The tick covers the button's centre; this lets the tap through to the button below.
            tick.getComponent<Image>()->raycastTarget = false;
            auto& soundSwitch = button.addComponent<ButtonSoundOnOff>();
            soundSwitch.Sound = pressSound;
            soundSwitch.Tick = tick;
        });
    }
    bool tickShown() { return find("Tick").activeSelf(); }
};

// The sound follows the value held before the tap. Going from "On" to "Off" plays one; going back
// plays none, so the count stays at 1.
TEST_F(SoundSwitchTest, SwitchingOffIsHeardSwitchingOnIsNot) {
    showSwitch();
    EXPECT_TRUE(tickShown());
    tap(find("Button Sound"));
    EXPECT_EQ(store.getString("Sound"), "Off");
    EXPECT_FALSE(tickShown());
    EXPECT_EQ(soundsPlayed(), 1);

    tap(find("Button Sound"));
    EXPECT_EQ(store.getString("Sound"), "On");
    EXPECT_TRUE(tickShown());
    EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(SoundSwitchTest, AMissingSwitchReadsOffAndTheFirstClickTurnsItOn) {
    // Assigned in place, so the engine's pointer to the store stays valid while the "On" written
    // by the fixture disappears. It has to happen before the scene starts, since the tick is set
    // then.
    store = MemoryStore{};
    showSwitch();
    EXPECT_FALSE(tickShown());
    tap(find("Button Sound"));
    EXPECT_EQ(store.getString("Sound"), "On");
    EXPECT_TRUE(tickShown());
    EXPECT_EQ(soundsPlayed(), 0);
}

// ---- Panels --------------------------------------------------------------------------------

class PanelsTest : public ButtonTest {
protected:
    // Both panels start open, as left in the scene; nothing on them takes taps.
    void showMenu() {
        show([&](Object& canvas) {
            // The panels span 0 to 600 above the canvas centre and the buttons -760 to -640, so an
            // open panel never covers a button that a test has to tap.
            kit::panel(canvas, "Panel Settings", {0.5f, 0.5f}, {0, 300}, {800, 600});
            kit::panel(canvas, "Panel Upgrades", {0.5f, 0.5f}, {0, 300}, {800, 600});
            addButton(canvas, "Button Setting", {-350, -700});
            addButton(canvas, "Button Upgrade", {0, -700});
            addButton(canvas, "Button Play", {350, -700});
            // Both buttons carry the same component with the same references, so what sets them
            // apart is the object's name. The play button has no component and is only shown or
            // hidden by the others.
            for (const char* name : {"Button Setting", "Button Upgrade"}) {
                auto& c = canvas.findChild(name)->addComponent<ControllerButons>();
                c.PanelSettings = canvas.findChild("Panel Settings");
                c.PanelUpgrades = canvas.findChild("Panel Upgrades");
                c.ButtonPlay = canvas.findChild("Button Play");
            }
        });
    }
    bool active(const char* name) { return find(name).activeSelf(); }
};

TEST_F(PanelsTest, StartClosesThePanelsAndShowsPlay) {
    showMenu();
    EXPECT_FALSE(active("Panel Settings"));
    EXPECT_FALSE(active("Panel Upgrades"));
    EXPECT_TRUE(active("Button Play"));
}

TEST_F(PanelsTest, SettingsReplaceUpgradesAndPlayReturnsOnceBothAreClosed) {
    showMenu();
    tap(find("Button Upgrade"));
    EXPECT_TRUE(active("Panel Upgrades"));
    EXPECT_FALSE(active("Panel Settings"));
    EXPECT_FALSE(active("Button Play"));

    tap(find("Button Setting"));
    EXPECT_FALSE(active("Panel Upgrades"));
    EXPECT_TRUE(active("Panel Settings"));
    EXPECT_FALSE(active("Button Play"));

    tap(find("Button Setting"));
    EXPECT_FALSE(active("Panel Settings"));
    EXPECT_FALSE(active("Panel Upgrades"));
    // Play comes back through the check made each frame, so the test allows one more frame after
    // the last panel closes.
    engine.frame(kFrame);
    EXPECT_TRUE(active("Button Play"));
}

TEST_F(PanelsTest, APanelOpenedElsewhereHidesPlayOnTheNextFrame) {
    showMenu();
    find("Panel Settings").setActive(true);
    // Opening the panel directly bypasses the buttons, so nothing has changed yet; the next frame
    // notices it.
    EXPECT_TRUE(active("Button Play"));
    engine.frame(kFrame);
    EXPECT_FALSE(active("Button Play"));
}

TEST_F(PanelsTest, SinglePurposePanelButtonsToggleTheirPanelAndCloseTheOthers) {
    const struct {
        const char* own;
        const char* other;
        // The fields have different names in the two components, so each case wires its own.
        std::function<void(Object& button, Object& own, Object& other, Object& play)> add;
    } kinds[] = {
        {"Panel Settings", "Panel Upgrades",
         [](Object& b, Object& own, Object& other, Object& play) {
             auto& c = b.addComponent<ButtonSettings>();
             c.SettingsPanel = own;
             c.OtherPanels = {other};
             c.ButtonPlay = play;
         }},
        {"Panel Upgrades", "Panel Settings",
         [](Object& b, Object& own, Object& other, Object& play) {
             auto& c = b.addComponent<ButtonUpgrade>();
             c.UpdatesPanel = own;
             c.OtherPanels = {other};
             c.ButtonPlay = play;
         }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.own);
        show([&](Object& canvas) {
            Object& own = kit::panel(canvas, kind.own, {0.5f, 0.5f}, {0, 300}, {800, 600});
            Object& other = kit::panel(canvas, kind.other, {0.5f, 0.5f}, {0, 300}, {800, 600});
            // The panel starts closed and the other one open, so a single tap shows both the
            // opening and the closing. The second tap must bring play back at once, with no extra
            // frame.
            own.setActive(false);
            Object& play = addButton(canvas, "Button Play", {350, -700});
            kind.add(addButton(canvas, "Button Panel", {-350, -700}), own, other, play);
        });
        tap(find("Button Panel"));
        EXPECT_TRUE(active(kind.own));
        EXPECT_FALSE(active(kind.other));
        EXPECT_FALSE(active("Button Play"));
        tap(find("Button Panel"));
        EXPECT_FALSE(active(kind.own));
        EXPECT_TRUE(active("Button Play"));
    }
}

// ---- The play button's lock ----------------------------------------------------------------

TEST_F(ButtonTest, PlayTakesTapsAndShowsItsCaptionOnlyOnceATrainIsSaved) {
    const struct {
        const char* button;
        const char* saved;
        bool unlocked;
    } cases[] = {
        {"Button Play", "Save", true},   {"Button Play", "", false},
        {"Button Play", "save", false},  {"Button Play", "Saved", false},
        {"Button Depot", "Save", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " / " + c.saved);
        // Written before show(), because the button decides as it starts.
        store.setString("SaveLocomotive", c.saved);
        show([&](Object& canvas) {
            Object& button = addButton(canvas, c.button);
            // Tap target and caption both begin switched off, so finding them on proves that the
            // component did it.
            button.getComponent<Image>()->raycastTarget = false;
            button.findChild("Caption")->getComponent<Text>()->setEnabled(false);
            button.addComponent<ControllerButons>();
        });
        Object& button = find(c.button);
        EXPECT_EQ(button.getComponent<Image>()->raycastTarget, c.unlocked);
        EXPECT_EQ(button.findChild("Caption")->getComponent<Text>()->enabled(), c.unlocked);
    }
}

// ---- Buttons acting by name ----------------------------------------------------------------

TEST_F(ButtonTest, TheNewLevelOkButtonDoesNothingOfItsOwn) {
    show([&](Object& canvas) {
        auto& c = addButton(canvas, "Button Ok (New Level)").addComponent<ControllerButons>();
        c.Sound = pressSound;
    });
    tap(find("Button Ok (New Level)"));
    // Two seconds, long enough for an action started with a short delay to show itself.
    for (int i = 0; i < 120; ++i) engine.frame(kFrame);
    EXPECT_EQ(engine.scene().name(), "Buttons");
    EXPECT_FALSE(MoveTrain::PlayerInputPlay);
    EXPECT_EQ(games.requests, 0);
    EXPECT_TRUE(capture.lines.empty());
    // The template is a bare object with nothing on it to end the sound, so the copy is still
    // counted after two seconds.
    EXPECT_EQ(soundsPlayed(), 1);
}

TEST_F(ButtonTest, TheTipOkButtonClosesTheTipAbove) {
    show([&](Object& canvas) {
        Object& tip = kit::panel(canvas, "Panel Tip", {0.5f, 0.5f}, {0, 0}, {900, 900});
        tip.addComponent<TipGame>();
        // Made a child of the tip panel, because the button looks for the tip among the objects
        // above it.
        addButton(tip, "Button Ok (Panel Tip)").addComponent<ControllerButons>();
    });
    // Set after the scene has started, so the tap is what has to clear it.
    TipGame::pausegame = true;
    tap(find("Button Ok (Panel Tip)"));
    EXPECT_FALSE(TipGame::pausegame);
    EXPECT_FALSE(capture.contains("TipGame"));
}

TEST_F(ButtonTest, TheTipOkButtonWithoutATipWarns) {
    show([&](Object& canvas) {
        addButton(canvas, "Button Ok (Panel Tip)").addComponent<ControllerButons>();
    });
    TipGame::pausegame = true;
    tap(find("Button Ok (Panel Tip)"));
    // With no tip to close, the pause must stay on; the button does not clear the flag by itself.
    EXPECT_TRUE(TipGame::pausegame);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].first, LogLevel::Warning);
    // The Russian text says that there is no TipGame script. It is matched exactly, and as the
    // only line logged.
    EXPECT_EQ(capture.lines[0].second, "ОШИБКА. НЕТ скрипта TipGame");
}

// ---- Leaderboards --------------------------------------------------------------------------

class LeaderboardTest : public ButtonTest, public ::testing::WithParamInterface<bool> {
protected:
    // Puts the two components that can ask for leaderboards side by side. Centred at -300 and 300
    // and 300 wide, they leave a gap of 300, so each tap reaches one of them.
    void showBoth() {
        show([&](Object& canvas) {
            addButton(canvas, "Button Leaderboard", {-300, 0}).addComponent<ControllerButons>();
            addButton(canvas, "Leaderboards", {300, 0}).addComponent<ButtonLeaderboard>();
        });
    }
};

TEST_P(LeaderboardTest, ARefusedScreenIsLoggedWithTheFullErrorAndNothingElse) {
    games.opens = GetParam();
    showBoth();
    for (const char* name : {"Button Leaderboard", "Leaderboards"}) {
        SCOPED_TRACE(name);
        // Drops the lines of the previous button, so each is judged by its own log.
        capture.lines.clear();
        tap(find(name));
        EXPECT_TRUE(capture.lines.empty()) << "the answer comes in a later frame";
        // Half a second, comfortably past the service's 0.2 s; the tap itself took only two
        // frames, which is why the log was still empty above.
        for (int i = 0; i < 30; ++i) engine.frame(kFrame);
        if (games.opens) {
            EXPECT_TRUE(capture.lines.empty());
        } else {
            ASSERT_EQ(capture.lines.size(), 1u);
            EXPECT_EQ(capture.lines[0].second, "Failed to Get leaderboards Intent " + kFailure);
        }
        EXPECT_EQ(engine.modal(), nullptr);
        EXPECT_EQ(engine.scene().name(), "Buttons");
    }
    // One request per button: neither asks twice nor tries again after a refusal.
    EXPECT_EQ(games.requests, 2);
}

// Gives the two runs readable names where GoogleTest would otherwise number them.
std::string answerName(const ::testing::TestParamInfo<bool>& param) {
    return param.param ? "Opens" : "Refused";
}

INSTANTIATE_TEST_SUITE_P(Answers, LeaderboardTest, ::testing::Bool(), answerName);

// ---- Animated buttons ----------------------------------------------------------------------

class ButtonAnimatorTest : public ButtonTest {
protected:
    // The scene can be shown from this constructor because the base fixture, with its engine, is
    // complete by then. Each test therefore begins with a started button in "Normal".
    ButtonAnimatorTest() {
        show([](Object& canvas) {
            Object& button = addButton(canvas, "Button Animated");
            auto& animator = button.addComponent<Animator>();
            animator.state = "Normal";
            for (const char* state : {"Normal", "Highlighted", "Pressed"})
                animator.transitions.push_back({"", state, state, true, true});
            // Added once the animator has its state and transitions, as the component works on the
            // animator of the same object.
            button.addComponent<ButtonAnimator>();
        });
    }
    Object& button() { return find("Button Animated"); }
    const std::string& state() { return button().getComponent<Animator>()->state; }
    void moveTo(Vec2 at) { pointer(PointerEvent::Kind::Move, at); }
    // Near the screen corner, outside the 300 by 120 button at the centre.
    static constexpr Vec2 kAway{2, 2};
};

TEST_F(ButtonAnimatorTest, FollowsThePointerInAndOutAndThroughAPress) {
    moveTo(centreOf(button()));
    EXPECT_EQ(state(), "Highlighted");
    press(button());
    EXPECT_EQ(state(), "Pressed");
    releaseOver(button());
    // The pointer is still over the button after the release, so it returns to the hover state and
    // not to "Normal".
    EXPECT_EQ(state(), "Highlighted");
    moveTo(kAway);
    EXPECT_EQ(state(), "Normal");
}

TEST_F(ButtonAnimatorTest, APointerDraggedOffBeforeLiftingLeavesItNormal) {
    moveTo(centreOf(button()));
    press(button());
    moveTo(kAway);
    EXPECT_EQ(state(), "Normal");
    pointer(PointerEvent::Kind::Release, kAway);
    // An extra frame would expose a state that the release had asked for late.
    engine.frame(kFrame);
    EXPECT_EQ(state(), "Normal");
}

TEST_F(ButtonAnimatorTest, AFingerLiftedAwayWithoutMovesEndsNormal) {
    press(button());
    EXPECT_EQ(state(), "Pressed");
    // As on a touch screen, no move tells the button that the pointer has left; the place of the
    // release must be enough.
    pointer(PointerEvent::Kind::Release, kAway);
    EXPECT_EQ(state(), "Normal");
}

TEST_F(ButtonAnimatorTest, ATapWithoutMovesEndsHighlighted) {
    // The press is the first event here, so it also has to count as the pointer's arrival for the
    // button to end highlighted.
    tap(button());
    engine.frame(kFrame);
    EXPECT_EQ(state(), "Highlighted");
}

TEST_F(ButtonAnimatorTest, WithinAFrameTheNewestStateWins) {
    FrameInput input;
    // Move and press arrive together and ask for "Highlighted" and then "Pressed". The second
    // frame checks that the older request is not applied afterwards.
    input.pointer.push_back({PointerEvent::Kind::Move, centreOf(button())});
    input.pointer.push_back({PointerEvent::Kind::Press, centreOf(button())});
    engine.frame(kFrame, input);
    engine.frame(kFrame);
    EXPECT_EQ(state(), "Pressed");
}

}  // namespace
}  // namespace rs
