// The game's refusals as the window sets them: every one keeps to one line inside its text's
// rectangle, at any window size, with its rim around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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
        engine.setScreenSize(window.width, window.height);
        engine.loadSceneNow("Shop");
        auto* errors = engine.scene().findComponent<ErrorsAllScene>();
        EXPECT_NE(errors, nullptr);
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

}  // namespace
}  // namespace rs
