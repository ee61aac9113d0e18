// Many menu-run-menu cycles played by the autoplayer: nothing piles up from one cycle to the next.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "game_fixture.h"
#include "run/controller_score_top.h"

namespace rs {
namespace {

using testing::GameFixture;

// The goods train behind the menu comes and goes with the day, and its cars are drawn at random:
// it is left out of the count.
std::size_t liveObjectsBesidesTheBackgroundTrain(const Engine& engine) {
    std::size_t count = 0;
    for (const auto& o : engine.scene().objects()) {
        const Object* root = o.get();
        while (root->parent()) root = root->parent();
        if (root->name != "Background Train") ++count;
    }
    return count;
}

TEST(SoakTest, EveryReturnToTheMenuFindsTheSameNumberOfLiveObjects) {
    GameFixture game;
    game.engine.loadSceneNow("Menu");
    // Every second stop fails and the panel is closed: a run of one or two stops, then the menu.
    Autoplay player(AutoplayStyle{2, "close"});
    constexpr double kFrame = 1.0 / 60;
    std::vector<std::size_t> inMenu;
    std::string scene = "Menu";
    double menuSince = 0;
    bool counted = false;
    const int kCycles = 8;
    for (long frame = 0; frame < 400000 && static_cast<int>(inMenu.size()) < kCycles; ++frame) {
        game.engine.frame(kFrame, player.next(game.engine, kFrame));
        const std::string& now = game.engine.scene().name();
        if (now != scene) {
            scene = now;
            menuSince = game.engine.time().time;
            counted = false;
        }
        // Counted once the menu has settled: its train built, the last press sounds gone. The
        // run's experience icons and their arrival sounds come and go and are left out, and so
        // does the goods train behind the menu.
        if (scene == "Menu" && !counted && game.engine.time().time - menuSince > 1.2) {
            const Scene& menu = game.engine.scene();
            int passing = menu.count("Experience Icon") + menu.count("Sound coin");
            inMenu.push_back(liveObjectsBesidesTheBackgroundTrain(game.engine) -
                             static_cast<std::size_t>(passing));
            counted = true;
        }
    }
    ASSERT_EQ(static_cast<int>(inMenu.size()), kCycles) << "the autoplayer stopped cycling";
    EXPECT_GE(player.runsStarted(), kCycles - 1);
    for (std::size_t i = 1; i < inMenu.size(); ++i)
        EXPECT_EQ(inMenu[i], inMenu[0]) << "cycle " << i;
    EXPECT_GT(game.store.getInt("Top Score"), 0);
}

}  // namespace
}  // namespace rs
