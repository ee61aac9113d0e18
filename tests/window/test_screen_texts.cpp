// The game's screens as the window sets their texts with the game's font: the coin balance keeps
// to one line at every value the wallet can hold, in every scene that shows it and at every
// window size, and no text of the menu, the shop or the depot spills out of its rectangle.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/player_state.h"
#include "game_screen.h"
#include "ink_bounds.h"
#include "platform/engine.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "run/controller_money.h"
#include "run/controller_score_top.h"
#include "scenes/game.h"
#include "scenes/scene_kit.h"
#include "software_target.h"

namespace rs {
namespace {

struct Window {
    int width, height;
};

std::string nameOf(Window w) {
    return std::to_string(w.width) + "x" + std::to_string(w.height);
}

class ScreenTextsTest : public testing::GameScreenTest {
protected:
    void SetUp() override {
        GameScreenTest::SetUp();
        store.setString(keys::kTip, "Show");
    }

    void open(const std::string& scene) {
        ASSERT_TRUE(engine.loadSceneNow(scene));
        engine.frame(1.0 / 60);
    }
    std::vector<DrawText> textsAt(Window window) {
        engine.setScreenSize(window.width, window.height);
        DrawList list;
        engine.buildDrawList(list);
        std::vector<DrawText> texts;
        for (const DrawUiItem& item : list.ui)
            if (item.kind == DrawUiItem::Kind::Text && !item.text.text.empty() &&
                item.text.color.a > 0)
                texts.push_back(item.text);
        return texts;
    }
};

// Portrait, square and landscape windows from the smallest the game opens to the largest, every
// few pixels: the font's size is rounded to whole pixels, and its digits are hinted, differently
// at each size.
std::vector<Window> everyWindowSize() {
    std::vector<Window> windows;
    auto clamp = [](int v) { return std::clamp(v, 64, 8192); };
    for (int h = 64; h <= 2600; h += 3) {
        windows.push_back({clamp(h * 9 / 16), h});
        windows.push_back({h, h});
        windows.push_back({clamp(h * 16 / 9), h});
    }
    for (Window w : {Window{8192, 8192}, Window{8192, 64}, Window{64, 8192}}) windows.push_back(w);
    return windows;
}

TEST_F(ScreenTextsTest, TheCoinBalanceKeepsToOneLineUpToTheWalletsLimit) {
    const std::vector<Window> windows = everyWindowSize();
    for (const char* scene : {"Menu", "Shop", "Game"}) {
        open(scene);
        auto* money = engine.scene().findComponent<ControllerMoney>();
        ASSERT_NE(money, nullptr) << scene;
        // Six digits used to wrap in the shop, seven in the menu.
        for (int coins : {7, 123456, 1234567, 99999999, 2147483647}) {
            store.setInt(keys::kMoney, coins);
            money->CheckText();
            const std::string shown = std::to_string(coins);
            int failures = 0;
            for (Window window : windows) {
                SCOPED_TRACE(std::string(scene) + ", " + shown + " coins at " + nameOf(window));
                std::vector<DrawText> balance;
                for (const DrawText& t : textsAt(window))
                    if (t.text == shown) balance.push_back(t);
                ASSERT_EQ(balance.size(), 1u);
                testing::InkBounds ink = testing::inkOf(*cache, balance.front());
                ASSERT_TRUE(ink.inked);
                bool fits = ink.oneLine() && ink.within(balance.front().rect);
                EXPECT_TRUE(fits);
                if (!fits && ++failures > 3) break;
            }
        }
    }
}

// A state of a screen a player meets, and the windows it is looked at in.
struct ScreenState {
    const char* name;
    const char* scene;
    std::function<void(Engine&, SettingsStore&)> prepare;
};

void tap(Engine& engine, const char* name) {
    Object* o = engine.scene().findAny(name);
    ASSERT_NE(o, nullptr) << name;
    testing::tapOn(engine, *o);
}

void settle(Engine& engine) {
    for (int i = 0; i < 90; ++i) engine.frame(1.0 / 60);
}

// Every text is at least the screens' smallest size, which reads at arm's length, and none
// spills out of its rectangle.
TEST_F(ScreenTextsTest, EveryTextBetweenRunsIsReadableAndStaysInItsRectangle) {
    const ScreenState states[] = {
        {"menu", "Menu", [](Engine& e, SettingsStore&) { settle(e); }},
        {"upgrades", "Menu",
         [](Engine& e, SettingsStore&) {
             tap(e, "Button Upgrade");
             settle(e);
         }},
        {"upgrades bought to the last step", "Menu",
         [](Engine& e, SettingsStore& s) {
             s.setInt(keys::kForest, 5);
             s.setInt("LF0Level", 5);
             tap(e, "Button Upgrade");
             settle(e);
         }},
        {"upgrades of a locomotive with an ability", "Menu",
         [](Engine& e, SettingsStore& s) {
             s.setString(keys::kLocomotive, "LF1O");
             s.setInt("LF1O", 1);
             s.setInt("LF1Level", 2);
             e.loadSceneNow("Menu");
             tap(e, "Button Upgrade");
             settle(e);
         }},
        {"a new level's reward", "Menu",
         [](Engine& e, SettingsStore& s) {
             s.setInt(keys::kExperience, 79);
             ControllerScore_Top::Experience = 1;
             e.loadSceneNow("Menu");
             for (int i = 0; i < 240; ++i) e.frame(1.0 / 60);
         }},
        {"the daily reward", "Menu",
         [](Engine& e, SettingsStore& s) {
             s.setInt(keys::kLevelPlayer, 6);
             e.loadSceneNow("Menu");
             settle(e);
         }},
        {"settings", "Menu",
         [](Engine& e, SettingsStore&) {
             tap(e, "Button Setting");
             settle(e);
         }},
        {"shop", "Shop", [](Engine& e, SettingsStore&) { settle(e); }},
        {"shop with everything open", "Shop",
         [](Engine& e, SettingsStore& s) {
             s.setInt(keys::kLevelPlayer, 30);
             e.loadSceneNow("Shop");
             settle(e);
         }},
        {"depot", "Create Train", [](Engine& e, SettingsStore&) { settle(e); }},
        {"depot, the train's locomotive picked up", "Create Train",
         [](Engine& e, SettingsStore&) {
             settle(e);
             tap(e, "Bluebell");
             settle(e);
         }},
        {"depot, a locomotive with its ability picked up", "Create Train",
         [](Engine& e, SettingsStore& s) {
             s.setInt("LF1O", 1);
             s.setInt("LF1Level", 3);
             s.setInt(keys::kOwnedCount, 4);
             e.loadSceneNow("Create Train");
             settle(e);
             tap(e, "Workhorse");
             settle(e);
         }},
    };
    const Window windows[] = {{540, 960}, {1080, 1920}, {1920, 1080}, {480, 1600},
                              {360, 640}, {800, 600},   {1440, 3200}};
    for (const ScreenState& state : states) {
        open(state.scene);
        state.prepare(engine, store);
        for (Window window : windows) {
            const float scale = std::min(float(window.width) / 1080, float(window.height) / 1920);
            for (const DrawText& text : textsAt(window)) {
                SCOPED_TRACE(std::string(state.name) + " at " + nameOf(window) + ": \"" +
                             text.text + "\"");
                EXPECT_GE(text.pixelSize, kit::kSmallestText * scale * 0.999f);
                testing::InkBounds ink = testing::inkOf(*cache, text);
                EXPECT_TRUE(ink.within(text.rect))
                    << "ink " << ink.left << ".." << ink.right << " x " << ink.top << ".."
                    << ink.bottom << " in " << text.rect.x << "+" << text.rect.w << " x "
                    << text.rect.y << "+" << text.rect.h;
            }
        }
    }
}

}  // namespace
}  // namespace rs
