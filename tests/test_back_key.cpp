// The back key as a phone sends it, through the real scenes at 30, 60 and 144 frames a second: a
// press as short as a back gesture (down and up within one frame) counts as much as a key held
// down. It leaves the depot and the shop; in the menu it closes the panel the player opened, but
// never a reward panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/ui.h"
#include "progress_menu_fixture.h"

namespace rs {
namespace {

using testing::ProgressMenu;

// How long the key stays down.
enum class Press { Gesture, OneFrame, TenthOfASecond };

struct PressCase {
    const char* what;
    Press press;
};
const PressCase kPresses[] = {{"a back gesture: down and up in one frame", Press::Gesture},
                              {"down for one frame", Press::OneFrame},
                              {"down for a tenth of a second", Press::TenthOfASecond}};

class BackKeyTest : public ::testing::TestWithParam<int> {
protected:
    BackKeyTest() : menu(GetParam()) {}

    void press(Press how) {
        FrameInput down, up;
        down.backDown = true;
        up.backUp = true;
        if (how == Press::Gesture) {
            down.backUp = true;
            menu.engine.frame(menu.dt, down);
            return;
        }
        menu.engine.frame(menu.dt, down);
        if (how == Press::TenthOfASecond) menu.waitFor(0.1 - menu.dt);
        menu.engine.frame(menu.dt, up);
    }
    std::string scene() { return menu.engine.scene().name(); }
    int writesOf(const std::string& write) {
        auto& w = menu.store.writes;
        return static_cast<int>(std::count(w.begin(), w.end(), write));
    }

    ProgressMenu menu;
};

TEST_P(BackKeyTest, EveryPressLeavesTheDepotAndTheShopForTheMenu) {
    for (const char* there : {"Create Train", "Shop"}) {
        for (const PressCase& c : kPresses) {
            SCOPED_TRACE(std::string(there) + ", " + c.what);
            ASSERT_TRUE(menu.engine.loadSceneNow(there));
            menu.waitFor(1.3);  // the fade-in is over
            menu.store.writes.clear();
            press(c.press);
            menu.waitFor(1.2);
            EXPECT_EQ(scene(), "Menu");
            // The depot saves the train it holds, once, as it is left.
            EXPECT_EQ(writesOf("SaveLocomotive=\"Save\""), std::string(there) == "Shop" ? 0 : 1);
        }
    }
}

TEST_P(BackKeyTest, InTheMenuEveryPressClosesThePanelThePlayerOpened) {
    struct Panel {
        const char* button;
        const char* panel;
    };
    for (Panel p :
         {Panel{"Button Upgrade", "Panel Upgrades"}, Panel{"Button Setting", "Panel Settings"}}) {
        for (const PressCase& c : kPresses) {
            SCOPED_TRACE(std::string(p.panel) + ", " + c.what);
            menu.open();
            menu.waitFor(1.3);
            ASSERT_TRUE(menu.tapOn(p.button));
            menu.step();
            ASSERT_TRUE(menu.active(p.panel));
            EXPECT_FALSE(menu.active("Button Play"));
            press(c.press);
            menu.step();
            EXPECT_FALSE(menu.active(p.panel));
            EXPECT_TRUE(menu.active("Button Play"));
            EXPECT_EQ(scene(), "Menu");
            // With nothing open the key leaves nothing and opens nothing.
            press(c.press);
            menu.waitFor(1.2);
            EXPECT_EQ(scene(), "Menu");
            EXPECT_FALSE(menu.active("Panel Upgrades"));
            EXPECT_FALSE(menu.active("Panel Settings"));
        }
    }
}

// A reward closes only by its OK, so that none is skipped; the key waits for it to go.
TEST_P(BackKeyTest, ARewardPanelStaysUntilItsOk) {
    menu.setSave(6, 0, 140);
    menu.store.setString("6", "Open");  // today's gift, not level 6's reward
    menu.open();
    menu.waitFor(1.3);
    ASSERT_TRUE(menu.active("Panel Daily Reward"));
    for (const PressCase& c : kPresses) {
        SCOPED_TRACE(c.what);
        press(c.press);
        menu.waitFor(0.5);
        EXPECT_TRUE(menu.active("Panel Daily Reward"));
        EXPECT_FALSE(menu.active("Button Play"));
    }
    ASSERT_TRUE(menu.tapOn("Button Ok (Daily Reward)"));
    menu.waitFor(0.5);
    EXPECT_FALSE(menu.active("Panel Daily Reward"));
    ASSERT_TRUE(menu.tapOn("Button Upgrade"));
    menu.step();
    press(Press::Gesture);
    menu.step();
    EXPECT_FALSE(menu.active("Panel Upgrades")) << "once the reward is closed, the key works";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, BackKeyTest, ::testing::Values(30, 60, 144));

}  // namespace
}  // namespace rs
