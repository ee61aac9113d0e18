// Taps at the edges of a state, through the real scenes at 30, 60 and 144 frames a second: the
// frame right after a stop is judged, a panel popping in or shrinking away, a panel scaled to
// nothing, and the fade of a scene change.
#include <gtest/gtest.h>

#include <string>

#include "core/player_state.h"
#include "offline_game_rig.h"
#include "platform/animation.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/offline_services.h"
#include "platform/ui.h"
#include "run/continuation_game.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "run/move_train.h"
#include "scenes/game.h"

namespace rs {
namespace {

class TapEdgesTest : public ::testing::TestWithParam<double>,
                     protected rs::testing::OfflineGameRig {
protected:
    TapEdgesTest() : OfflineGameRig("tap-edges") {}

    double fps() const { return GetParam(); }
    void frames(int n, const FrameInput& input = {}) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / fps(), input);
    }
    void wait(double seconds) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) frames(1);
    }
    // A finger down at `point` for one frame and up in the next, whatever is there.
    void tapAt(Vec2 point) {
        FrameInput down, up;
        down.pointer.push_back({PointerEvent::Kind::Press, point});
        up.pointer.push_back({PointerEvent::Kind::Release, point});
        frames(1, down);
        frames(1, up);
    }
    Vec2 centreOf(Object& o) {
        auto point = engine.tapPoint(o);
        EXPECT_TRUE(point.has_value()) << o.name;
        return point.value_or(Vec2{-1, -1});
    }
    Object& find(const std::string& name) {
        Object* o = engine.scene().findAny(name);
        EXPECT_NE(o, nullptr) << name;
        return *o;
    }
    int logged(const std::string& line) {
        int n = 0;
        for (auto& [level, text] : capture.lines) n += text == line;
        return n;
    }
    int loggedStarting(const std::string& prefix) {
        int n = 0;
        for (auto& [level, text] : capture.lines) n += text.rfind(prefix, 0) == 0;
        return n;
    }

    void startRun(int coins = 1000) {
        engine.loadSceneNow("Menu");  // a first launch writes the starting values
        store.setString(keys::kTip, "Show");
        store.setInt(keys::kMoney, coins);
        ASSERT_TRUE(startRunFromMenu(engine));
        frames(1);
        map = engine.scene().findComponent<MoveMap>();
        field = &engine.scene().findComponent<DorVorn>()->object();
        ASSERT_NE(map, nullptr);
    }
    // Brakes at once, short of any platform, and runs until the frame that judged the stop.
    void brakeShortAndLose() {
        tapAt(centreOf(*field));
        ASSERT_TRUE(DorVorn::Dor_Vorn);
        for (int i = 0; i < 20 * fps() && !DorVorn::GameOver; ++i) frames(1);
        ASSERT_TRUE(DorVorn::GameOver);
    }
    std::string coinCaption() {
        return find("Button coins").findChild("Text")->getComponent<Text>()->text;
    }

    MoveMap* map = nullptr;
    Object* field = nullptr;
};

INSTANTIATE_TEST_SUITE_P(FrameRates, TapEdgesTest, ::testing::Values(30.0, 60.0, 144.0),
                         [](const auto& rate) {
                             return std::to_string(static_cast<int>(rate.param)) + "fps";
                         });

// A player still tapping as the train comes to rest: the press lands in the very frame after the
// stop was judged, by finger or by the Space key.
TEST_P(TapEdgesTest, APressInTheFrameAfterABadStopDoesNotJudgeItAgain) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Space" : "finger");
        capture.lines.clear();
        startRun(1000);
        Vec2 onField = centreOf(*field);
        brakeShortAndLose();
        FrameInput press;
        if (byKey) {
            press.tapAreaPress = true;
        } else {
            press.pointer.push_back({PointerEvent::Kind::Press, onField});
        }
        frames(1, press);
        FrameInput release;
        if (byKey) {
            release.tapAreaRelease = true;
        } else {
            release.pointer.push_back({PointerEvent::Kind::Release, onField});
        }
        frames(1, release);
        wait(0.5);
        EXPECT_EQ(logged("Вы проиграли"), 1);
        EXPECT_EQ(coinCaption(), "200 coins");
        EXPECT_FALSE(DorVorn::Dor_Vorn);
        tapAt(centreOf(find("Button coins")));
        EXPECT_EQ(store.getInt(keys::kMoney), 800) << "the first continue costs 200";
        resetRunFlags();
        engine.loadSceneNow("Menu");
    }
}

// The panel's buttons answer only while the panel stands shown: not while it pops in, not while
// it shrinks away after a continue, and not once it is scaled to nothing over the running train.
TEST_P(TapEdgesTest, TheGameOverButtonsTakeTapsOnlyWhileThePanelStandsShown) {
    startRun(1000);
    brakeShortAndLose();
    wait(0.1);  // the panel is popping in
    Object& coins = find("Button coins");
    Object& video = find("Button video");
    tapAt(centreOf(coins));
    EXPECT_EQ(store.getInt(keys::kMoney), 1000) << "a tap on a panel still popping in";
    EXPECT_TRUE(DorVorn::GameOver);

    wait(0.4);
    Vec2 videoShown = centreOf(video);
    Vec2 coinsShown = centreOf(coins);
    tapAt(coinsShown);
    ASSERT_EQ(store.getInt(keys::kMoney), 800);
    ASSERT_FALSE(DorVorn::GameOver);

    // Shrinking away over the field: the taps land on the panel and do nothing at all.
    tapAt(videoShown);
    tapAt(coinsShown);
    EXPECT_FALSE(DorVorn::Dor_Vorn) << "a tap on the shrinking panel is no brake";
    EXPECT_EQ(store.getInt(keys::kMoney), 800);

    // Gone: its buttons sit scaled to nothing at the panel's centre, over the running train.
    wait(1.5);
    Vec2 hiddenVideo = centreOf(video);
    tapAt(hiddenVideo);
    EXPECT_TRUE(DorVorn::Dor_Vorn) << "the tap reaches the field behind the hidden panel";
    wait(3);
    EXPECT_EQ(loggedStarting("Ads finished with result"), 0);
    EXPECT_EQ(loggedStarting("Failed to load RewardedAds"), 0);
    EXPECT_EQ(services.ads.screen(), nullptr);
}

// However the player taps during the second of a scene change, one change is carried out and the
// player's train goes only where a run is.
TEST_P(TapEdgesTest, OneSceneChangeAtATimeAndOnePlayerTrain) {
    struct Case {
        const char* first;
        const char* during;
        const char* lands;
    };
    const Case cases[] = {
        {"Button Depot", "Button Play", "Create Train"},
        {"Button Shop", "Button Play", "Shop"},
        {"Button Play", "Button Depot", "Game"},
        {"Button Depot", "Button Shop", "Create Train"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.during);
        resetRunFlags();
        ASSERT_TRUE(engine.loadSceneNow("Menu"));
        wait(1.3);
        Vec2 second = centreOf(find(c.during));
        tapAt(centreOf(find(c.first)));
        wait(0.3);
        tapAt(second);
        wait(0.3);
        tapAt(second);
        wait(0.6);
        ASSERT_EQ(engine.scene().name(), c.lands);
        int trainsThere = engine.scene().name() == "Game" ? 1 : 0;
        EXPECT_EQ(engine.scene().count("Trains"), trainsThere);
        wait(2);
        EXPECT_EQ(engine.scene().name(), c.lands) << "no second change follows";
        if (engine.scene().name() == "Game") continue;
        EXPECT_FALSE(MoveTrain::PlayerInputPlay);
        ASSERT_TRUE(engine.loadSceneNow("Menu"));
        frames(1);
        EXPECT_EQ(engine.scene().count("Trains"), 1) << "back in the menu, one train";
    }
}

// The privacy-policy button in the settings panel answers a press as every button does.
TEST_P(TapEdgesTest, ThePolicyButtonShowsItsPress) {
    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    wait(1.3);
    tapAt(centreOf(find("Button Setting")));
    Object& policy = find("Button Policy");
    ASSERT_TRUE(policy.activeInHierarchy());
    auto* caption = policy.child(0)->getComponent<RectTransform>();
    Vec2 point = centreOf(policy);
    FrameInput down, up;
    down.pointer.push_back({PointerEvent::Kind::Press, point});
    up.pointer.push_back({PointerEvent::Kind::Release, point});
    frames(1, down);
    EXPECT_FLOAT_EQ(caption->offsetMin.y, 3);
    EXPECT_FLOAT_EQ(caption->offsetMax.y, 3);
    frames(1, up);
    EXPECT_FLOAT_EQ(caption->offsetMin.y, 10);
    EXPECT_FLOAT_EQ(caption->offsetMax.y, 10);
    EXPECT_EQ(policy.getComponent<Image>()->sprite, "round");
}

}  // namespace
}  // namespace rs
