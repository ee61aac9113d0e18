// The game-over panel of a real run: its countdown, the close button, and the coin and video
// continues, on the offline stand-in services.
#include <gtest/gtest.h>

#include "core/player_state.h"
#include "offline_game_rig.h"
#include "platform/animation.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/offline_services.h"
#include "platform/ui.h"
#include "run/button_continue_coin.h"
#include "run/check_points.h"
#include "run/continuation_game.h"
#include "run/dor_vorn.h"
#include "run/move_map.h"
#include "scenes/game.h"
#include "tap_input.h"
#include "ui/errors_all_scene.h"

namespace rs {
namespace {

class GameOverTest : public ::testing::Test, protected rs::testing::OfflineGameRig {
protected:
    GameOverTest() : OfflineGameRig("game-over") {}

    // A returning player's run with `coins` in the wallet, played at `framesPerSecond`.
    void startRun(int coins = 1000, double framesPerSecond = 60) {
        fps = framesPerSecond;
        engine.loadSceneNow("Menu");
        store.setString(keys::kTip, "Show");
        store.setInt(keys::kMoney, coins);
        ASSERT_TRUE(startRunFromMenu(engine));
        frames(1);
        Scene& scene = engine.scene();
        continuation = scene.findComponent<ContinuationGame>();
        map = scene.findComponent<MoveMap>();
        tapArea = &scene.findComponent<DorVorn>()->object();
        ASSERT_TRUE(continuation && map);
        panel = continuation->PanelGameOver->getComponent<Animator>();
        slider = continuation->slidertimer.get();
        close = continuation->ButtonPanelOff.get();
        coinButton = scene.findAny("Button coins");
        videoButton = scene.findAny("Button video");
        ASSERT_TRUE(panel && slider && close && coinButton && videoButton);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / fps);
    }
    void wait(double seconds) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until - 1e-9) frames(1);
    }
    bool tap(Object& target) {
        auto point = engine.tapPoint(target);
        if (!point || engine.hitTest(*point) != &target) return false;
        rs::testing::tapAt(engine, *point, 1.0 / fps);
        return true;
    }
    // Brakes at once, so the train comes to rest short of the platform, and runs frames until the
    // bad stop has been judged.
    void loseByStoppingShort() {
        ASSERT_TRUE(tap(*tapArea));
        for (int i = 0; i < 20 * fps && !DorVorn::GameOver; ++i) frames(1);
        ASSERT_TRUE(DorVorn::GameOver);
    }
    // Lost, with the panel popped in and its buttons taking taps.
    void loseAndSeeThePanel() {
        loseByStoppingShort();
        wait(0.4);
    }
    std::string coinCaption() { return coinButton->findChild("Text")->getComponent<Text>()->text; }
    bool fieldTakesTaps() { return tapArea->getComponent<BoxCollider>()->enabled(); }
    void setFaults(std::string_view list) {
        std::string error;
        ASSERT_TRUE(parseServiceFaults(list, services.faults, error)) << error;
    }
    // Frames until a log line starts with `prefix`, for at most `seconds`; the line or "".
    std::string waitForLog(const std::string& prefix, double seconds = 10) {
        double until = engine.time().time + seconds;
        while (engine.time().time < until) {
            for (auto& [level, line] : capture.lines)
                if (line.rfind(prefix, 0) == 0) return line;
            frames(1);
        }
        return "";
    }

    double fps = 60;
    ContinuationGame* continuation = nullptr;
    MoveMap* map = nullptr;
    Object* tapArea = nullptr;
    Animator* panel = nullptr;
    Slider* slider = nullptr;
    Object* close = nullptr;
    Object* coinButton = nullptr;
    Object* videoButton = nullptr;
};

TEST_F(GameOverTest, ThePanelShowsAfterABadStopAndOnlyThenDoesTheCloseButtonTakeTaps) {
    startRun();
    wait(0.5);
    EXPECT_FALSE(panel->getBool("activePanel"));
    EXPECT_FALSE(close->getComponent<Image>()->raycastTarget);
    EXPECT_FLOAT_EQ(slider->value(), 100);
    loseByStoppingShort();
    frames(1);
    EXPECT_TRUE(panel->getBool("activePanel"));
    EXPECT_TRUE(close->getComponent<Image>()->raycastTarget);
    EXPECT_FALSE(fieldTakesTaps());
    EXPECT_TRUE(capture.contains("Вы проиграли"));
}

TEST_F(GameOverTest, TheCountdownTakesFiveSecondsAtAnyFrameRateThenTheMenuLoads) {
    for (double rate : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(rate);
        startRun(1000, rate);
        loseByStoppingShort();
        // The countdown starts with the first frame after the stop was judged.
        const int expected = static_cast<int>(5 * rate);
        int frameCount = 0;
        while (!ContinuationGame::activeButtons && frameCount < expected + 10) {
            frames(1);
            ++frameCount;
            if (!ContinuationGame::activeButtons) {
                ASSERT_NEAR(slider->value(), 100 - 20 * frameCount / rate, 1e-3) << frameCount;
            }
            ASSERT_FALSE(fieldTakesTaps());
        }
        EXPECT_EQ(frameCount, expected);
        EXPECT_FLOAT_EQ(slider->value(), 0);
        // The delayed change: the field stays closed for the second it takes.
        int leaving = 0;
        while (engine.scene().name() == "Game" && leaving < 3 * rate) {
            EXPECT_FALSE(fieldTakesTaps());
            EXPECT_TRUE(ContinuationGame::activeButtons);
            frames(1);
            ++leaving;
        }
        EXPECT_EQ(engine.scene().name(), "Menu");
        EXPECT_NEAR(leaving, rate, 1);
        resetRunFlags();
    }
}

TEST_F(GameOverTest, ATapOnCloseLeavesWithoutWaitingForTheCountdown) {
    startRun();
    loseAndSeeThePanel();
    ASSERT_TRUE(tap(*close));
    EXPECT_TRUE(ContinuationGame::activeButtons);
    float left = slider->value();
    EXPECT_GT(left, 80);
    EXPECT_FALSE(close->getComponent<Image>()->raycastTarget) << "the close takes one tap";
    wait(1.05);
    EXPECT_EQ(engine.scene().name(), "Menu");
}

TEST_F(GameOverTest, APaidContinueTakesThePriceAndTheNextBadStopCostsTwiceAsMuch) {
    startRun(1000);
    loseAndSeeThePanel();
    EXPECT_EQ(coinCaption(), "200 coins");
    ASSERT_TRUE(tap(*coinButton));
    EXPECT_EQ(store.getInt(keys::kMoney), 800);
    Object* change = engine.scene().find("Text Money Change");
    ASSERT_NE(change, nullptr) << "the charge floats beside the wallet";
    EXPECT_EQ(change->getComponent<Text>()->text, "-200");
    EXPECT_FALSE(DorVorn::GameOver);
    EXPECT_FALSE(DorVorn::Dor_Vorn);
    EXPECT_FALSE(ContinuationGame::activeButtons);
    frames(1);
    EXPECT_FALSE(panel->getBool("activePanel"));
    EXPECT_FLOAT_EQ(slider->value(), 100);
    EXPECT_TRUE(fieldTakesTaps());
    // From rest the train picks up speed step by step.
    EXPECT_TRUE(map->Move_train);
    EXPECT_GE(map->speed, 1);
    EXPECT_LT(map->speed, 4);
    wait(0.5);
    float picked = map->speed;
    EXPECT_GT(picked, 3);

    loseAndSeeThePanel();
    EXPECT_EQ(coinCaption(), "400 coins");
    ASSERT_TRUE(tap(*coinButton));
    EXPECT_EQ(store.getInt(keys::kMoney), 400);
    EXPECT_FALSE(DorVorn::GameOver);
}

TEST_F(GameOverTest, ASecondTapWhileThePanelShrinksAwayChargesNothing) {
    startRun(1000);
    loseAndSeeThePanel();
    ASSERT_TRUE(tap(*coinButton));
    ASSERT_EQ(store.getInt(keys::kMoney), 800);
    // The panel takes a quarter of a second to shrink away: its buttons still stand under a finger.
    tap(*coinButton);
    tap(*videoButton);
    wait(1);
    EXPECT_EQ(store.getInt(keys::kMoney), 800);
    EXPECT_FALSE(DorVorn::GameOver);
    EXPECT_FALSE(ContinuationGame::activeButtons);
}

TEST_F(GameOverTest, APaidContinueTheWalletCannotPaySaysNeedCoinsAndKeepsTheRunLost) {
    startRun(150);
    loseAndSeeThePanel();
    Check_2::continuation_game = false;
    ASSERT_TRUE(tap(*coinButton));
    int errors = 0;
    for (auto& o : engine.scene().objects())
        if (o->getComponent<AnimationTextError>() && o->getComponent<Text>()->text == "NEED COINS")
            ++errors;
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(store.getInt(keys::kMoney), 150);
    EXPECT_TRUE(DorVorn::GameOver);
    // The platform now being left will not be charged as passed.
    EXPECT_TRUE(Check_2::continuation_game);
    EXPECT_TRUE(panel->getBool("activePanel"));
    EXPECT_LT(slider->value(), 100);
}

TEST_F(GameOverTest, AVideoContinuesTheRunOnlyWhenItIsWatchedToTheEnd) {
    struct Case {
        const char* faults;
        const char* logPrefix;
        bool continues;
    };
    const Case cases[] = {
        {"none", "Ads finished with result: Finished", true},
        {"ad-skipped", "Ads finished with result: Skipped", false},
        {"ad-fails", "Ads finished with result: Failed", false},
        {"ad-load-fails", "Failed to load RewardedAds: NO_FILL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults);
        setFaults(c.faults);
        capture.lines.clear();
        startRun(1000);
        loseAndSeeThePanel();
        ASSERT_TRUE(tap(*videoButton));
        EXPECT_NE(waitForLog(c.logPrefix), "");
        frames(2);
        int answers = 0;
        for (auto& [level, line] : capture.lines)
            answers += line.rfind("Ads finished with result", 0) == 0;
        bool loadFailed = std::string(c.faults) == "ad-load-fails";
        EXPECT_EQ(answers, loadFailed ? 0 : 1);
        // No video to be had is said on the screen; a video the player closed needs no word.
        int noVideo = 0;
        for (auto& o : engine.scene().objects())
            if (o->getComponent<AnimationTextError>() &&
                o->getComponent<Text>()->text == "NO VIDEO NOW")
                ++noVideo;
        EXPECT_EQ(noVideo, loadFailed ? 1 : 0);
        EXPECT_EQ(services.ads.screen(), nullptr);
        EXPECT_EQ(engine.scene().name(), "Game");
        EXPECT_EQ(DorVorn::GameOver, !c.continues);
        EXPECT_EQ(store.getInt(keys::kMoney), 1000) << "a video costs no coins";
        if (c.continues) {
            // However long the video took, the run goes on.
            wait(3);
            EXPECT_EQ(engine.scene().name(), "Game");
            EXPECT_FALSE(ContinuationGame::activeButtons);
            EXPECT_GT(map->speed, 3);
        } else {
            // The countdown then runs on to its end.
            wait(7);
            EXPECT_EQ(engine.scene().name(), "Menu");
        }
        services.faults.clear();
        resetRunFlags();
    }
}

// A player who asks for a video and, while it loads, pays to continue or closes the panel has
// chosen: the video that then finishes loading is not shown over the run or the menu.
TEST_F(GameOverTest, AVideoStillLoadingWhenThePlayerChoosesOtherwiseIsNeverShown) {
    for (double rate : {30.0, 60.0, 144.0}) {
        for (bool pays : {true, false}) {
            SCOPED_TRACE(::testing::Message() << rate << (pays ? " fps, pays" : " fps, closes"));
            capture.lines.clear();
            startRun(1000, rate);
            loseAndSeeThePanel();
            ASSERT_TRUE(tap(*videoButton));
            ASSERT_TRUE(tap(pays ? *coinButton : *close));
            bool shown = false;
            for (double t = 0; t < 7; t += 1.0 / fps) {
                frames(1);
                shown = shown || services.ads.screen() != nullptr;
            }
            EXPECT_FALSE(shown);
            EXPECT_EQ(store.getInt(keys::kMoney), pays ? 800 : 1000);
            EXPECT_EQ(engine.scene().name(), pays ? "Game" : "Menu");
            EXPECT_EQ(DorVorn::GameOver, !pays);
            resetRunFlags();
        }
    }
}

// The older form of the panel: one component that acts by the name of its object.
TEST_F(GameOverTest, TheCombinedButtonsActByTheirObjectsName) {
    struct Case {
        const char* name;
        const char* logLine;
        bool continues;  // else the run is left
        int coinsAfter;
    };
    const Case cases[] = {
        {"Button coins", "numCoins -100", true, 900},
        {"Button video", "Ads finished with result: Finished", true, 1000},
        {"Button turn off the lost panel", "Убрать табличку", false, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        capture.lines.clear();
        startRun(1000);
        auto& buttons = engine.scene().create(c.name).addComponent<Continue_game_buttons>();
        buttons.Continuation_GameScript = *continuation;
        loseAndSeeThePanel();
        Check_2::continuation_game = false;
        buttons.click();
        EXPECT_TRUE(Check_2::continuation_game);
        EXPECT_EQ(continuation->exitPanel, !c.continues);
        EXPECT_NE(waitForLog(c.logLine), "");
        frames(1);
        EXPECT_EQ(DorVorn::GameOver, !c.continues);
        EXPECT_EQ(ContinuationGame::activeButtons, !c.continues);
        EXPECT_EQ(store.getInt(keys::kMoney), c.coinsAfter);
        wait(1.1);
        EXPECT_EQ(engine.scene().name(), c.continues ? "Game" : "Menu");
        resetRunFlags();
    }
}

TEST_F(GameOverTest, TheCombinedPriceDoublesIntoItsTextOrWarnsWithoutOne) {
    startRun();
    Object& holder = engine.scene().create("Button coins");
    auto& buttons = holder.addComponent<Continue_game_buttons>();
    frames(1);
    EXPECT_EQ(Continue_game_buttons::numCoins, 100);
    buttons.checkCoins();
    EXPECT_TRUE(capture.contains("Нет текста textCoins"));
    EXPECT_EQ(capture.lines.back().first, LogLevel::Warning);
    Object& label = engine.scene().create("Price");
    buttons.textCoins = label.addComponent<Text>();
    buttons.checkCoins();
    EXPECT_EQ(Continue_game_buttons::numCoins, 400);
    EXPECT_EQ(buttons.textCoins->text, "400 coins");
    // Thirty more losses: the price stays at the int limit instead of wrapping round.
    for (int loss = 0; loss < 30; ++loss) buttons.checkCoins();
    EXPECT_EQ(buttons.textCoins->text, "2147483647 coins");
}

}  // namespace
}  // namespace rs
