// The game's refusals as the window sets them: every one keeps to one line inside its text's
// rectangle, at any window size, with its rim around it; and where the shop and the upgrades
// panel refuse, it reads clear of every other text for the whole of its life.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game_screen.h"
#include "ink_bounds.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sdl/glyph_cache.h"
#include "platform/settings_store.h"
#include "platform/ui.h"
#include "scenes/error_text.h"
#include "software_target.h"
#include "ui/errors_all_scene.h"

namespace rs {
namespace {

// Raises each refusal in a scene of a real engine at several window sizes, picks its texts out of
// the display list, and lays the topmost one out with the glyph cache to see where its glyphs
// fall. Nothing is drawn: the engine supplies the rectangle and pixel size, the font the widths.
struct Window {
    int width, height;
};

class RefusalTextTest : public testing::GlyphCacheTest {
protected:
    void SetUp() override {
        GlyphCacheTest::SetUp();
        engine.registerScene("Shop", [](Engine& e, Scene& scene) { addErrorText(e, scene); });
    }

    // The display list's texts once `message` has been raised in the middle of the screen.
    std::vector<DrawText> raised(const std::string& message, Window window) {
        // The size is set before the scene is loaded, and the scene is loaded afresh for each
        // message and size.
        engine.setScreenSize(window.width, window.height);
        engine.loadSceneNow("Shop");
        auto* errors = engine.scene().findComponent<ErrorsAllScene>();
        EXPECT_NE(errors, nullptr);
        // ASSERT cannot be used in a function that returns a value; the empty result fails the
        // caller's count instead.
        if (!errors) return {};
        errors->ShowErrorText({540, 960, 0}, message);
        engine.frame(1.0 / 60);
        DrawList list;
        engine.buildDrawList(list);
        std::vector<DrawText> texts;
        for (const DrawUiItem& item : list.ui)
            if (item.kind == DrawUiItem::Kind::Text && item.text.text == message)
                texts.push_back(item.text);
        return texts;
    }

    // Declared before the engine, which keeps its address, and so destroyed after it.
    MemoryStore store;
    Engine engine{{&store, nullptr, &log}};
};

// The longest first: "NEED 3 LEVEL PLATFORMS" used to break after "LEVEL".
TEST_F(RefusalTextTest, EveryRefusalKeepsToOneLineInsideItsRectangle) {
    const char* messages[] = {"NEED 3 LEVEL PLATFORMS", "NEED 10 LEVEL", "NEED COINS"};
    const Window windows[] = {{540, 960}, {1080, 1920}, {1920, 1080}, {480, 1600}};
    for (const char* message : messages) {
        for (Window window : windows) {
            SCOPED_TRACE(std::string(message) + " at " + std::to_string(window.width) + "x" +
                         std::to_string(window.height));
            std::vector<DrawText> texts = raised(message, window);
            ASSERT_GT(texts.size(), 1u) << "the text and its rim";
            const DrawText& text = texts.back();
            testing::InkBounds ink = testing::inkOf(*cache, text);
            ASSERT_TRUE(ink.inked);
            EXPECT_TRUE(ink.oneLine());
            EXPECT_GE(ink.left, text.rect.x);
            EXPECT_LE(ink.right, text.rect.x + text.rect.w);
        }
    }
}

// The real menu and shop, a new player's 200 coins, and a tap on something dearer.
class RefusalOnScreenTest : public testing::GameScreenTest {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
    }
    void tap(Object& what) { testing::tapOn(engine, what); }
    Object& find(const char* name) {
        Object* o = engine.scene().findAny(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? *o : engine.scene().create("missing");
    }

    // The refusal's rectangle, which its plate fills, must touch no other text's ink, but for
    // the caption of the button it stands on, hidden whole under the plate.
    void expectClear(const std::string& message, const std::string& where) {
        DrawList list;
        engine.buildDrawList(list);
        const auto refusal = std::find_if(list.ui.begin(), list.ui.end(), [&](const DrawUiItem& i) {
            return i.kind == DrawUiItem::Kind::Text && i.text.text == message;
        });
        ASSERT_NE(refusal, list.ui.end()) << where << ": no \"" << message << "\"";
        ScreenRect plate = std::find_if(list.ui.rbegin(), list.ui.rend(), [&](const DrawUiItem& i) {
                               return i.kind == DrawUiItem::Kind::Text && i.text.text == message;
                           })->text.rect;
        bool plated = refusal != list.ui.begin() &&
                      std::prev(refusal)->kind == DrawUiItem::Kind::Quad &&
                      std::prev(refusal)->quad.color.a > 0.5f * refusal->text.color.a;
        auto overlaps = [](const testing::InkBounds& ink, const ScreenRect& r) {
            return ink.left < r.x + r.w && ink.right > r.x && ink.top < r.y + r.h &&
                   ink.bottom > r.y;
        };
        for (auto item = list.ui.begin(); item != list.ui.end(); ++item) {
            const DrawText& other = item->text;
            if (item->kind != DrawUiItem::Kind::Text || other.text == message ||
                other.text.empty() || other.color.a <= 0.05f)
                continue;
            testing::InkBounds ink = testing::inkOf(*cache, other);
            if (!ink.inked || !overlaps(ink, plate)) continue;
            bool hidden = plated && item < refusal && ink.within(plate);
            EXPECT_TRUE(hidden) << where << ": \"" << message << "\" at " << plate.x << "+"
                                << plate.w << " x " << plate.y << "+" << plate.h << " over \""
                                << other.text << "\" inked " << ink.left << ".." << ink.right
                                << " x " << ink.top << ".." << ink.bottom;
        }
    }

    // Looked at from its first frame to its last.
    void expectClearForItsLife(const std::string& message, const std::string& where) {
        for (double at : {0.0, 0.4, 0.9, 1.5}) {
            frames(at == 0 ? 0 : 24 + int(at * 10));
            expectClear(message, where + " after " + std::to_string(at) + " s");
        }
    }
};

// It used to rise from the locomotive's card onto the station's description, and over the
// Boxcar's name in the shop.
TEST_F(RefusalOnScreenTest, NeedCoinsReadsClearOfEveryOtherText) {
    const Window windows[] = {{540, 960}, {1080, 1920}, {1920, 1080}};
    for (Window window : windows) {
        const std::string size = std::to_string(window.width) + "x" + std::to_string(window.height);
        for (const char* card : {"Button Buy Station", "Button Buy Train"}) {
            engine.setScreenSize(window.width, window.height);
            ASSERT_TRUE(engine.loadSceneNow("Menu"));
            frames(90);
            tap(find("Button Upgrade"));
            frames(90);
            tap(find(card));
            expectClearForItsLife("NEED COINS", std::string(card) + " at " + size);
        }
        engine.setScreenSize(window.width, window.height);
        ASSERT_TRUE(engine.loadSceneNow("Shop"));
        frames(30);
        // The Boxcar's cell brought to the middle of the screen, as a drag would.
        Object& boxcar = find("Boxcar");
        auto* content = boxcar.parent()->getComponent<RectTransform>();
        ASSERT_NE(content, nullptr);
        float middle =
            find("Canvas Shop List").getComponent<RectTransform>()->canvasRect().center().y;
        float cell = boxcar.getComponent<RectTransform>()->canvasRect().center().y;
        content->setAnchoredPosition(content->anchoredPosition() + Vec2{0, middle - cell});
        frames(30);
        Object* buy = boxcar.findChild("Button Buy");
        ASSERT_NE(buy, nullptr);
        tap(*buy);
        expectClearForItsLife("NEED COINS", "the Boxcar at " + size);
    }
}

}  // namespace
}  // namespace rs
