// Dragging a list: the pointer's press, moves and release through the engine into a scroll view.
#include <gtest/gtest.h>

#include <cmath>

#include "engine_fixture.h"
#include "platform/ui.h"

namespace rs {
namespace {

using testing::EngineFixture;
using testing::Recorder;

// A canvas of 1080x1920 on a 540x960 screen (half a pixel per unit), a vertical list view
// 800x1000 in the middle, its content 800x3000 with one tappable tile at the top.
class ScrollRig : public EngineFixture {
public:
    explicit ScrollRig(ScrollView::Movement movement = ScrollView::Movement::Unrestricted) {
        loadScene("List", [&, movement](Engine&, Scene& scene) {
            Object& root = scene.create("Canvas");
            root.addComponent<Canvas>();
            root.addComponent<RectTransform>();
            Object& viewObject = root.createChild("View");
            viewObject.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {800, 1000});
            viewObject.addComponent<Image>();
            viewObject.addComponent<Recorder>("view", &events);
            auto& list = viewObject.addComponent<ScrollView>();
            list.horizontal = false;
            list.vertical = true;
            list.movement = movement;
            Object& contentObject = viewObject.createChild("Content");
            auto& rect = contentObject.addComponent<RectTransform>();
            rect.place({0.5f, 1}, {0, 0}, {800, 3000}, {0.5f, 1});
            contentObject.addComponent<Recorder>("content", &events);
            list.content = rect;
            Object& tile = contentObject.createChild("Tile");
            tile.addComponent<RectTransform>().place({0.5f, 1}, {0, -150}, {600, 300});
            tile.addComponent<Image>();
            tile.addComponent<Recorder>("tile", &events);
        });
        view = engine.scene().findWithComponent("ScrollView")->getComponent<ScrollView>();
        content = engine.scene().find("Content")->getComponent<RectTransform>();
    }

    void pointer(PointerEvent::Kind kind, Vec2 at, double dt) {
        FrameInput input;
        input.pointer.push_back({kind, at});
        engine.frame(dt, input);
    }
    // Pressed at `from`, moved evenly to `to` over `frameCount` frames, released there in the
    // next frame; returns where the content stood before the release.
    float dragScreen(Vec2 from, Vec2 to, int frameCount, double dt) {
        pointer(PointerEvent::Kind::Press, from, dt);
        for (int k = 1; k <= frameCount; ++k)
            pointer(PointerEvent::Kind::Move, from + (to - from) * (float(k) / float(frameCount)),
                    dt);
        float before = y();
        pointer(PointerEvent::Kind::Release, to, dt);
        return before;
    }
    float y() const { return content->anchoredPosition().y; }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }

    std::vector<std::string> events;
    ScrollView* view = nullptr;
    RectTransform* content = nullptr;
    // The tile's centre on screen: canvas (540, 1920 - 460 - 150) at half scale.
    Vec2 tileOnScreen{270, 480 - 250 + 75};
};

TEST(ScrollViewTest, ATapWithoutMovingClicksTheTileAndDragsNothing) {
    ScrollRig rig;
    rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, 4}, 2, 1.0 / 60);
    EXPECT_EQ(rig.count("tile:click"), 1);
    EXPECT_EQ(rig.count("view:dragBegin"), 0);
    EXPECT_FLOAT_EQ(rig.y(), 0);
}

TEST(ScrollViewTest, APressThatMovesOnBecomesADragAndClicksNothing) {
    ScrollRig rig;
    std::vector<std::string> order;
    rig.pointer(PointerEvent::Kind::Press, rig.tileOnScreen, 1.0 / 60);
    rig.pointer(PointerEvent::Kind::Move, rig.tileOnScreen + Vec2{0, -50}, 1.0 / 60);
    // 50 pixels up is 100 canvas units: the content follows the pointer exactly.
    EXPECT_FLOAT_EQ(rig.y(), 100);
    EXPECT_TRUE(rig.view->dragging());
    rig.pointer(PointerEvent::Kind::Release, rig.tileOnScreen + Vec2{0, -50}, 1.0 / 60);
    EXPECT_FALSE(rig.view->dragging());
    EXPECT_EQ(rig.count("tile:press"), 1);
    EXPECT_EQ(rig.count("tile:release"), 1);
    EXPECT_EQ(rig.count("tile:click"), 0);
    // The view and its content both hear the drag begin and end, once each.
    EXPECT_EQ(rig.count("view:dragBegin"), 1);
    EXPECT_EQ(rig.count("content:dragBegin"), 1);
    EXPECT_EQ(rig.count("view:dragEnd"), 1);
    EXPECT_EQ(rig.count("content:dragEnd"), 1);
}

TEST(ScrollViewTest, MovesWithinOneFrameAddUpToWherePointerIs) {
    ScrollRig rig;
    FrameInput many;
    many.pointer.push_back({PointerEvent::Kind::Press, rig.tileOnScreen});
    for (int k = 1; k <= 5; ++k)
        many.pointer.push_back(
            {PointerEvent::Kind::Move, rig.tileOnScreen + Vec2{0, -10.0f * static_cast<float>(k)}});
    rig.engine.frame(1.0 / 60, many);
    EXPECT_FLOAT_EQ(rig.y(), 100);
}

// A flick of the same speed glides about the same way at every frame rate.
class ScrollFrameRateTest : public ::testing::TestWithParam<int> {};

TEST_P(ScrollFrameRateTest, AFlickKeepsGlidingAndSlowsToRest) {
    ScrollRig rig;
    double dt = 1.0 / GetParam();
    // 200 pixels up in 0.2 s: 400 canvas units in 0.2 s, 2000 units a second.
    int frameCount = static_cast<int>(std::lround(0.2 / dt));
    float released =
        rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, -200}, frameCount, dt);
    EXPECT_NEAR(released, 400, 0.01);
    // The velocity follows the frames' movement, smoothed: a little short of 2000 after 0.2 s.
    EXPECT_NEAR(rig.view->velocity.y, 1775, 75);
    EXPECT_EQ(rig.view->velocity.x, 0);
    double t = 0;
    while (t < 5) {
        rig.engine.frame(dt);
        t += dt;
    }
    EXPECT_EQ(rig.view->velocity.y, 0);
    // Gliding at about 1775 units a second with 13.5 % left after each second covers about 880.
    EXPECT_NEAR(rig.y() - released, 880, 60);
    EXPECT_EQ(rig.count("tile:click"), 0);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, ScrollFrameRateTest, ::testing::Values(30, 60, 144));

TEST(ScrollViewTest, APressStopsAGlideAndWithoutInertiaNothingGlides) {
    ScrollRig rig;
    rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, -200}, 12, 1.0 / 60);
    rig.frames(3);
    ASSERT_GT(rig.view->velocity.y, 0);
    rig.pointer(PointerEvent::Kind::Press, rig.tileOnScreen, 1.0 / 60);
    float held = rig.y();
    rig.frames(10);
    EXPECT_FLOAT_EQ(rig.y(), held);
    rig.pointer(PointerEvent::Kind::Release, rig.tileOnScreen, 1.0 / 60);
    // A press that does not move is a tap, whatever was gliding before (the tile has gone up
    // out of the way, so the view itself takes it).
    EXPECT_EQ(rig.count("view:click"), 1);

    rig.view->inertia = false;
    rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, -200}, 12, 1.0 / 60);
    float let = rig.y();
    rig.frames(30);
    EXPECT_FLOAT_EQ(rig.y(), let);
}

TEST(ScrollViewTest, AnElasticListPullsBackInsideItsView) {
    ScrollRig rig(ScrollView::Movement::Elastic);
    // Pulled down by 300 canvas units past its top: it follows less than the pointer.
    rig.pointer(PointerEvent::Kind::Press, rig.tileOnScreen, 1.0 / 60);
    rig.pointer(PointerEvent::Kind::Move, rig.tileOnScreen + Vec2{0, 150}, 1.0 / 60);
    EXPECT_LT(rig.y(), 0);
    EXPECT_GT(rig.y(), -300);
    rig.pointer(PointerEvent::Kind::Release, rig.tileOnScreen + Vec2{0, 150}, 1.0 / 60);
    rig.frames(60);
    EXPECT_NEAR(rig.y(), 0, 0.5);
    // The far end: content 3000 high in a view 1000 high stops with its bottom at the view's.
    rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, -1500}, 20, 1.0 / 60);
    rig.frames(300);
    EXPECT_NEAR(rig.y(), 2000, 0.5);
}

TEST(ScrollViewTest, AClampedListNeverLeavesItsView) {
    ScrollRig rig(ScrollView::Movement::Clamped);
    rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, 150}, 5, 1.0 / 60);
    EXPECT_FLOAT_EQ(rig.y(), 0);
    rig.dragScreen(rig.tileOnScreen, rig.tileOnScreen + Vec2{0, -400}, 5, 1.0 / 60);
    for (int i = 0; i < 120; ++i) {
        rig.frames(1);
        EXPECT_LE(rig.y(), 2000.001f);
    }
    EXPECT_FLOAT_EQ(rig.y(), 2000);
}

TEST(ScrollViewTest, ALeavingSceneEndsTheDragCleanly) {
    ScrollRig rig;
    rig.pointer(PointerEvent::Kind::Press, rig.tileOnScreen, 1.0 / 60);
    rig.pointer(PointerEvent::Kind::Move, rig.tileOnScreen + Vec2{0, -50}, 1.0 / 60);
    rig.engine.registerScene("Empty", [](Engine&, Scene&) {});
    rig.engine.loadSceneNow("Empty");
    rig.pointer(PointerEvent::Kind::Move, rig.tileOnScreen + Vec2{0, -80}, 1.0 / 60);
    rig.pointer(PointerEvent::Kind::Release, rig.tileOnScreen + Vec2{0, -80}, 1.0 / 60);
    EXPECT_EQ(rig.engine.scene().name(), "Empty");
}

}  // namespace
}  // namespace rs
