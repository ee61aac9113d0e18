// What the player reads: a refusal stays on the screen for its whole life in every scene and
// window, the coins' "+N" never covers the best-score line, and the coin icon never covers the
// balance beside it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "game_fixture.h"
#include "platform/ui.h"
#include "run/controller_money.h"
#include "run/controller_score_top.h"
#include "ui/errors_all_scene.h"

namespace rs {
namespace {

using testing::GameFixture;

struct Window {
    int width, height;
};

void PrintTo(const Window& w, std::ostream* os) {
    *os << w.width << "x" << w.height;
}

class ReadableTest : public ::testing::TestWithParam<Window>, public GameFixture {
protected:
    ReadableTest() { engine.setScreenSize(GetParam().width, GetParam().height); }

    void enter(const std::string& scene) {
        resetRunFlags();
        engine.loadSceneNow("Menu");
        store.setString(keys::kTip, "Show");
        if (scene == "Game") {
            ASSERT_TRUE(startRunFromMenu(engine));
        } else {
            ASSERT_TRUE(engine.loadSceneNow(scene));
        }
        engine.frame(1.0 / 60);
    }
    // The screen in the units of the canvas that `o` is drawn on.
    UiRect screenOf(const Object& o) {
        Canvas* canvas = o.getComponent<RectTransform>()->canvas();
        float scale = canvas->scaleFactor(engine.screenWidth(), engine.screenHeight());
        return {{0, 0},
                {static_cast<float>(engine.screenWidth()) / scale,
                 static_cast<float>(engine.screenHeight()) / scale}};
    }
    static bool inside(const UiRect& r, const UiRect& screen) {
        constexpr float kSlack = 1;
        return r.min.x >= screen.min.x - kSlack && r.max.x <= screen.max.x + kSlack &&
               r.min.y >= screen.min.y - kSlack && r.max.y <= screen.max.y + kSlack;
    }
};

INSTANTIATE_TEST_SUITE_P(Windows, ReadableTest,
                         ::testing::Values(Window{540, 960}, Window{1080, 1920}, Window{1920, 1080},
                                           Window{800, 600}, Window{480, 1600}),
                         [](const auto& window) {
                             return std::to_string(window.param.width) + "x" +
                                    std::to_string(window.param.height);
                         });

// Raised anywhere on the screen, in any scene, "NEED COINS" stands wholly on the screen from its
// first frame to its last, and lives its 1.9 seconds.
TEST_P(ReadableTest, ARefusalStaysOnTheScreenForItsWholeLife) {
    struct Place {
        const char* what;
        float x, y;  // shares of the screen, from its lower left
    };
    const Place places[] = {{"the middle", 0.5f, 0.5f},
                            {"the top edge", 0.5f, 1.0f},
                            {"the top left corner", 0.0f, 1.0f},
                            {"the bottom right corner", 1.0f, 0.0f}};
    for (const char* scene : {"Menu", "Shop", "Create Train", "Game"}) {
        for (double fps : {30.0, 60.0, 144.0}) {
            for (const Place& place : places) {
                SCOPED_TRACE(std::string(scene) + " at " + std::to_string(fps) + " fps, " +
                             place.what);
                enter(scene);
                auto* errors = engine.scene().findComponent<ErrorsAllScene>();
                ASSERT_NE(errors, nullptr);
                UiRect screen = screenOf(*errors->CanvasMenu);
                Vec3 at{screen.max.x * place.x, screen.max.y * place.y, 0};
                Object* shown = errors->ShowErrorText(at, "NEED COINS");
                ASSERT_NE(shown, nullptr);
                Ref<Object> text = *shown;
                int frames = 0, onScreen = 0;
                while (text && !text->pendingRemoval() && frames < 10 * fps) {
                    engine.frame(1.0 / fps);
                    ++frames;
                    if (!text || text->pendingRemoval()) break;
                    onScreen += inside(text->getComponent<RectTransform>()->canvasRect(), screen);
                }
                EXPECT_NEAR(frames / fps, 1.9, 0.05) << "its life";
                EXPECT_EQ(onScreen, frames - 1) << "frames wholly on the screen";
            }
        }
    }
}

// A good stop that also beats the best score: the "+N" floats up beside the balance while the
// best-score line pulses, and the two never meet.
TEST_P(ReadableTest, TheCoinsFloatNeverCoversTheBestScoreLine) {
    for (double fps : {30.0, 60.0, 144.0}) {
        SCOPED_TRACE(fps);
        store.setInt("Top Score", 0);
        enter("Game");
        auto* money = engine.scene().findComponent<ControllerMoney>();
        auto* score = engine.scene().findComponent<ControllerScore_Top>();
        ASSERT_TRUE(money && score);
        score->Plus_Score(1);
        money->PlusCoinsGame(5);
        Object& change = *engine.scene().findAny("Text Money Change");
        Object& top = *engine.scene().findAny("Text Top");
        ASSERT_EQ(top.getComponent<Text>()->text.rfind("NEW SCORE", 0), 0u);
        for (int i = 0; i < 1.5 * fps; ++i) {
            engine.frame(1.0 / fps);
            if (!change.activeInHierarchy()) continue;
            UiRect a = change.getComponent<RectTransform>()->canvasRect();
            UiRect b = top.getComponent<RectTransform>()->canvasRect();
            bool apart =
                a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y;
            ASSERT_TRUE(apart) << "frame " << i;
        }
    }
}

// The balance starts at the left of its line: the coin icon beside it must end before it does,
// or it covers the first digit.
TEST_P(ReadableTest, TheCoinIconStandsClearOfTheBalance) {
    for (const char* scene : {"Menu", "Game", "Shop"}) {
        SCOPED_TRACE(scene);
        enter(scene);
        Object* icon = engine.scene().findAny("Coin Icon");
        Object* balance = engine.scene().findAny("Text Money");
        ASSERT_TRUE(icon && balance);
        UiRect a = icon->getComponent<RectTransform>()->canvasRect();
        UiRect b = balance->getComponent<RectTransform>()->canvasRect();
        EXPECT_LT(a.max.x, b.min.x);
    }
}

// The rows at the top of each screen: everything on them stands apart and on the screen, however
// wide the balance and whatever the window.
TEST_P(ReadableTest, TheTopOfEachScreenHasRoomForEverythingOnIt) {
    struct Screen {
        const char* scene;
        std::vector<const char*> parts;
    } screens[] = {
        {"Menu", {"Button Leaderboard", "Coins Panel", "Level Display", "Title"}},
        {"Shop", {"Button Back", "Title", "Coin Icon", "Text Money"}},
        {"Game", {"Score Panel", "Coins Panel"}},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.scene);
        enter(s.scene);
        for (int i = 0; i < 120; ++i) engine.frame(1.0 / 60);  // the title has slid into place
        std::vector<UiRect> rects;
        for (const char* name : s.parts) {
            Object* o = engine.scene().findAny(name);
            ASSERT_NE(o, nullptr) << name;
            rects.push_back(o->getComponent<RectTransform>()->canvasRect());
            EXPECT_TRUE(inside(rects.back(), screenOf(*o))) << name;
        }
        for (std::size_t a = 0; a < rects.size(); ++a)
            for (std::size_t b = a + 1; b < rects.size(); ++b) {
                const UiRect &p = rects[a], &q = rects[b];
                bool apart = p.max.x <= q.min.x || q.max.x <= p.min.x || p.max.y <= q.min.y ||
                             q.max.y <= p.min.y;
                EXPECT_TRUE(apart) << s.parts[a] << " and " << s.parts[b];
            }
    }
}

// The menu says what its top rows are: the player's level, and the button that opens the best
// scores.
TEST(MenuLabelsTest, TheLevelDisplayAndTheLeaderboardButtonSayWhatTheyAre) {
    GameFixture game;
    game.engine.loadSceneNow("Menu");
    game.frames(1);
    Object& display = game.find("Level Display");
    Object* caption = display.findChild("Text Level Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->getComponent<Text>()->text, "LEVEL");
    EXPECT_EQ(game.find("Text Level Player").parent()->parent(), &display);
    Object* board = game.find("Button Leaderboard").findChild("Text");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getComponent<Text>()->text, "Best scores");
}

}  // namespace
}  // namespace rs
