// The display list the engine builds: boxes that cannot show are left out, the others are kept
// with the same matrix as the transforms give; an outlined text comes with its rim under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/light.h"
#include "platform/mesh.h"
#include "platform/ui.h"

namespace rs {
namespace {

using testing::EngineFixture;

// A case's test name: its description with only the letters and digits kept.
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& param) {
    // Only ASCII letters and digits are kept because GoogleTest takes no spaces or punctuation in
    // a parameter's name and wants each name in a suite to be different. Thus "behind the camera"
    // becomes "behindthecamera". Two descriptions that differ only in their punctuation would come
    // out the same, so word new cases differently.
    std::string name;
    // The cast matters: std::isalnum is undefined for a negative char, which a byte above 127
    // would be where char is signed.
    for (const char* p = param.param.what; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    return name;
}

// One box and whether it should be listed: `at` is its place in the world and `size` its full
// extent, so a box reaches half its size to each side of `at`.
struct BoxPlace {
    const char* what;
    Vec3 at;
    Vec3 size;
    bool listed;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints. Without it a failing case would be shown as raw bytes.
void PrintTo(const BoxPlace& c, std::ostream* out) {
    *out << c.what;
}

// The camera at the origin looks along +z with a 60 degree view, from 0.3 to 400 away; at 10
// ahead the view is about 3.2 wide to each side on the default 540x960 screen.
const BoxPlace kPlaces[] = {
    {"straight ahead", {0, 0, 10}, {1, 1, 1}, true},
    {"behind the camera", {0, 0, -10}, {1, 1, 1}, false},
    {"beyond the far plane", {0, 0, 500}, {1, 1, 1}, false},
    {"far off to the side", {100, 0, 10}, {1, 1, 1}, false},
    {"its middle off to the side, its edge in view", {6, 0, 10}, {10, 1, 1}, true},
    {"around the camera", {0, 0, 0}, {4, 4, 4}, true},
    {"just past the far plane, reaching back in", {0, 0, 401}, {1, 1, 4}, true},
};

class DrawListPlaceTest : public ::testing::TestWithParam<BoxPlace>, public EngineFixture {};

// Each case builds a scene with a single box, so the list holds one box or none. The box at 401
// with a depth of 4 spans 399 to 403 and so crosses the far plane at 400, while the one at 500
// begins at 499.5 and stays out.
TEST_P(DrawListPlaceTest, OnlyBoxesThatCanShowAreListed) {
    const BoxPlace& c = GetParam();
    loadScene("View", [&](Engine&, Scene& scene) {
        scene.create("Camera").addComponent<Camera>();
        Object& holder = scene.create("Holder");
        // The holder stands at z 1 and the box's local place is reduced by the same amount, so the
        // box ends up at `c.at` in the world: for z 10 that is 1 + 9. Going through a parent makes
        // a matrix that ignores the chain above the box come out wrong.
        holder.transform().setLocalPosition({0, 0, 1});
        Object& box = holder.createChild("Box");
        box.transform().setLocalPosition(c.at - Vec3{0, 0, 1});
        box.addComponent<BoxMesh>().setSize(c.size);
    });
    DrawList list;
    engine.buildDrawList(list);
    // This has to be an ASSERT: the comparison below indexes boxes[0], which must not be reached
    // when the list is empty.
    ASSERT_EQ(list.boxes.size(), c.listed ? 1u : 0u);
    if (!c.listed) return;
    const Object& box = *engine.scene().findAny("Box");
    // The size is applied first, in the box's own space, and the object's transform after it;
    // swapping the factors would stretch the box's place as well. The elements are then compared
    // exactly, so the list must arrive at the same floats and not merely at close ones.
    Mat4 expected = box.transform().localToWorld() * Mat4::trs({}, {}, c.size);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(list.boxes[0].model.m[size_t(col)][size_t(row)],
                      expected.m[size_t(col)][size_t(row)]);
}

INSTANTIATE_TEST_SUITE_P(Places, DrawListPlaceTest, ::testing::ValuesIn(kPlaces),
                         caseName<BoxPlace>);

// An outlined text on a 1080x1920 canvas over the default 540x960 screen (half a pixel a unit),
// scaled by its parent as a popping panel would be.
// The display list lays the interface out walking down from each canvas, while taps find their
// targets by RectTransform::canvasRect from the object up: a quad must be drawn where its object
// takes taps, through anchors, offsets, pivots and scales nested inside one another.
class DrawListLayoutTest : public ::testing::Test, public EngineFixture {};

// The same rectangles are worked out in two ways, and they must agree exactly. Take the outermost
// level: 900x1400 at scale 0.8 is 720x1120, centred on the 1080x1920 canvas from (180, 400) to
// (900, 1520). At half a pixel a unit its quad has x 90, y 960 - 760 = 200, width 360 and height
// 560.
TEST_F(DrawListLayoutTest, EveryQuadIsDrawnWhereItsObjectTakesTaps) {
    std::vector<Object*> drawn;
    loadScene("Nested", [&](Engine&, Scene& scene) {
        Object& root = scene.create("Canvas");
        root.addComponent<Canvas>();
        root.addComponent<RectTransform>();
        Object* parent = &root;
        // Each level hangs in the one before it, with off-centre pivots and uneven scales so that
        // a mistake in how they combine shows up. The scales multiply on the way down: the
        // innermost has 0.8 * 1 * 0.45 * 1.7 = 0.612, so its 200 units of width become 122.4
        // canvas units.
        const struct {
            Vec2 anchor, position, size, pivot;
            float scale;
        } levels[] = {{{0.5f, 0.5f}, {0, 0}, {900, 1400}, {0.5f, 0.5f}, 0.8f},
                      {{0, 1}, {40, -60}, {700, 900}, {0, 1}, 1},
                      {{1, 0}, {-25, 30}, {500, 300}, {0.3f, 0.7f}, 0.45f},
                      {{0.5f, 0.5f}, {13, 7}, {200, 120}, {1, 0}, 1.7f}};
        for (const auto& level : levels) {
            Object& o = parent->createChild("Level");
            auto& rect = o.addComponent<RectTransform>();
            rect.place(level.anchor, level.position, level.size);
            rect.pivot = level.pivot;
            o.transform().setLocalScale({level.scale, level.scale, 1});
            o.addComponent<Image>().color = {0.2f, 0.4f, 0.6f, 1};
            // Parents are added before their children, which is also the order the quads are
            // expected in, so index i means the same object in both. The canvas itself has no
            // Image and is left out of both.
            drawn.push_back(&o);
            parent = &o;
        }
    });
    DrawList list;
    engine.buildDrawList(list);
    ASSERT_EQ(list.ui.size(), drawn.size());
    float scale = engine.scene().find("Canvas")->getComponent<Canvas>()->scaleFactor(
        engine.screenWidth(), engine.screenHeight());
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        SCOPED_TRACE(i);
        UiRect r = drawn[i]->getComponent<RectTransform>()->canvasRect();
        const ScreenRect& quad = list.ui[i].quad.rect;
        EXPECT_EQ(quad.x, r.min.x * scale);
        // Canvas rectangles measure y upwards from the bottom and screen rectangles downwards from
        // the top, so the quad's top edge comes from the rectangle's upper side, max.y, and not
        // from min.y.
        EXPECT_EQ(quad.y, float(engine.screenHeight()) - r.max.y * scale);
        EXPECT_EQ(quad.w, r.size().x * scale);
        EXPECT_EQ(quad.h, r.size().y * scale);
    }
}

// One outlined text: the alpha of the text and of its outline, the outline's width in canvas
// units, the scale of the panel around it, and whether copies for a rim are expected at all.
struct RimCase {
    const char* what;
    float textAlpha, rimAlpha, rimWidth, parentScale;
    bool rimmed;
};

void PrintTo(const RimCase& c, std::ostream* out) {
    *out << c.what;
}

const RimCase kRims[] = {
    {"opaque", 1, 1, 4, 1, true},
    {"half faded", 0.5f, 1, 4, 1, true},
    {"nearly gone", 0.1f, 1, 4, 1, true},
    {"a half-clear rim", 1, 0.5f, 4, 1, true},
    {"on a panel at half size", 1, 1, 4, 0.5f, true},
    {"wholly faded text", 0, 1, 4, 1, false},
    {"a clear rim", 1, 0, 4, 1, false},
    {"no width", 1, 1, 0, 1, false},
};

class DrawListRimTest : public ::testing::TestWithParam<RimCase>, public EngineFixture {};

TEST_P(DrawListRimTest, TheRimLiesUnderTheTextAllAroundItAndFadesWithIt) {
    const RimCase& c = GetParam();
    const Color red{0.9f, 0.2f, 0.1f, c.textAlpha};
    loadScene("Rim", [&](Engine&, Scene& scene) {
        Object& root = scene.create("Canvas");
        root.addComponent<Canvas>();
        root.addComponent<RectTransform>();
        Object& panel = root.createChild("Panel");
        panel.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {1000, 400});
        panel.transform().setLocalScale({c.parentScale, c.parentScale, 1});
        Object& label = panel.createChild("Label");
        label.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 0}, {1000, 130});
        auto& text = label.addComponent<Text>();
        text.text = "NEED COINS";
        text.fontSize = 60;
        text.color = red;
        auto& rim = label.addComponent<Outline>();
        rim.color = {0.1f, 0, 0, c.rimAlpha};
        rim.width = c.rimWidth;
    });
    DrawList list;
    engine.buildDrawList(list);
    ASSERT_FALSE(list.ui.empty());
    // Later items are drawn over earlier ones, so the text itself has to be the last item, with
    // the copies that make its rim in front of it in the list.
    const DrawText& text = list.ui.back().text;
    ASSERT_EQ(list.ui.back().kind, DrawUiItem::Kind::Text);
    EXPECT_EQ(text.color, red);
    // The font size goes through the canvas scale of 0.5 and the panel's scale: 60 units give 30
    // pixels, or 15 on the half-size panel.
    EXPECT_FLOAT_EQ(text.pixelSize, 60 * 0.5f * c.parentScale);
    // Without a rim the text is still listed alone, even when its own alpha is zero.
    if (!c.rimmed) {
        EXPECT_EQ(list.ui.size(), 1u);
        return;
    }
    // Eight shifted copies and the text itself.
    ASSERT_EQ(list.ui.size(), 9u);
    // The outline's width scales just as the text does: 4 units shift a copy by 2 pixels, or by 1
    // on the half-size panel.
    float shift = c.rimWidth * 0.5f * c.parentScale;
    float clear = 1;  // how much of the background the copies let through where they all overlap
    float left = 0, right = 0, up = 0, down = 0;
    for (std::size_t i = 0; i + 1 < list.ui.size(); ++i) {
        const DrawText& copy = list.ui[i].text;
        ASSERT_EQ(list.ui[i].kind, DrawUiItem::Kind::Text);
        EXPECT_EQ(copy.text, text.text);
        EXPECT_EQ(copy.pixelSize, text.pixelSize);
        EXPECT_EQ(copy.rect.w, text.rect.w);
        EXPECT_EQ(copy.rect.h, text.rect.h);
        float dx = copy.rect.x - text.rect.x, dy = copy.rect.y - text.rect.y;
        // Every copy must lie at the same distance from the text, which puts them on a ring. The
        // tolerance is for rounding, as a slanting shift is made of two rounded parts.
        EXPECT_NEAR(std::hypot(dx, dy), shift, 1e-3f) << "copy " << i;
        left = std::min(left, dx);
        right = std::max(right, dx);
        up = std::min(up, dy);
        down = std::max(down, dy);
        EXPECT_FLOAT_EQ(copy.color.r, 0.1f);
        // Each layer of alpha a lets 1 - a of what is behind it through, so the layers multiply.
        // Copies drawn at alpha 0.5 each would together cover 1 - 0.5^8, about 0.996, and look
        // nearly solid; for a whole of 0.5, eight equal copies need only about 0.083 each.
        clear *= 1 - copy.color.a;
    }
    // The distance alone would allow copies on one side only. These four extremes require the ring
    // to reach its full width straight left, right, up and down; copies on the diagonals alone
    // would reach just 0.71 of it.
    EXPECT_NEAR(left, -shift, 1e-3f);
    EXPECT_NEAR(right, shift, 1e-3f);
    EXPECT_NEAR(up, -shift, 1e-3f);
    EXPECT_NEAR(down, shift, 1e-3f);
    // The rim fades with the text because both alphas count: text at 0.5 with an opaque rim must
    // give 0.5 in all. Leaving the text's alpha out would keep a solid rim around fading words.
    EXPECT_NEAR(1 - clear, c.textAlpha * c.rimAlpha, 1e-4f) << "the rim as a whole";
}

INSTANTIATE_TEST_SUITE_P(Rims, DrawListRimTest, ::testing::ValuesIn(kRims), caseName<RimCase>);

// The list keeps the matrices of what did not move from one list to the next: after any change
// anywhere up a box's chain, its matrix is the one its transforms give, to the bit.
struct KeptMatrixStep {
    const char* what;
    std::function<void(Scene&)> change;
};

// The steps run one after another in a single scene and build on each other: "Fresh" exists only
// after the step that makes it, and "Other" is gone from then on. Moving or removing a step can
// therefore leave a later one looking for a name that is not there.
TEST(DrawListKeptMatricesTest, AKeptMatrixIsTheFreshOneAfterEveryKindOfChange) {
    // The result of findAny is dereferenced unchecked, so a step may only name an object that
    // exists when its turn comes. The steps hold this lambda by reference and must not outlive it.
    auto find = [](Scene& s, const char* name) -> Object& { return *s.findAny(name); };
    const KeptMatrixStep steps[] = {
        {"nothing moved", [](Scene&) {}},
        {"the top moves",
         [&](Scene& s) {
             find(s, "Top").transform().setLocalPosition({0.3f, 0, 10.5f});
         }},
        {"the middle turns",
         [&](Scene& s) { find(s, "Middle").transform().setLocalRotation(Quat::yaw(30)); }},
        {"the box grows",
         [&](Scene& s) {
             find(s, "Box").transform().setLocalScale({2, 1, 1});
         }},
        {"the mesh's size changes",
         [&](Scene& s) {
             // Here no transform changes, yet the matrix does, since the mesh's size is part of
             // it. A kept matrix that only watched the transforms would miss this step and the
             // next.
             find(s, "Box").getComponent<BoxMesh>()->setSize({1, 3, 1});
         }},
        {"the mesh's centre changes",
         [&](Scene& s) {
             find(s, "Box").getComponent<BoxMesh>()->setCenter({0, 0.5f, 0});
         }},
        {"the box changes parents, keeping its local place",
         [&](Scene& s) { find(s, "Box").setParent(&find(s, "Other"), false); }},
        {"the box goes back under a new parent in the old one's place",
         [&](Scene& s) {
             // Fresh stands at z 9 where Other stood at z 11, so a matrix still worked out from
             // the old parent would leave the box 2 units off.
             Object& fresh = s.create("Fresh");
             fresh.transform().setLocalPosition({-1, 1, 9});
             find(s, "Box").setParent(&fresh, false);
             find(s, "Other").destroy();
         }},
        {"the new parent turns",
         [&](Scene& s) { find(s, "Fresh").transform().setLocalRotation(Quat::euler(10, 20, 0)); }}};
    EngineFixture f;
    f.loadScene("View", [](Engine&, Scene& scene) {
        scene.create("Camera").addComponent<Camera>();
        Object& top = scene.create("Top");
        top.transform().setLocalPosition({0, 0, 10});
        Object& middle = top.createChild("Middle");
        middle.transform().setLocalPosition({0.5f, 0, 0});
        middle.addComponent<BoxMesh>();
        middle.createChild("Box").addComponent<BoxMesh>().setSize({0.5f, 0.5f, 0.5f});
        Object& other = scene.create("Other");
        other.transform().setLocalPosition({-1, 0, 11});
        other.addComponent<BoxMesh>();
    });
    DrawList list;
    // This first list gives the engine something to keep before the first step; otherwise that
    // step's list would be built from nothing and prove little.
    f.engine.buildDrawList(list);
    for (const KeptMatrixStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(f.engine.scene());
        f.engine.frame(1.0 / 60);
        f.engine.buildDrawList(list);
        // The expected matrices are gathered in the scene's order of objects, which the list must
        // follow as well, since they are compared index by index. Neither the view nor a mesh's
        // enabled state is looked at here, so a new step has to keep every box in view and every
        // mesh enabled.
        std::vector<Mat4> expected;
        for (const auto& o : f.engine.scene().objects()) {
            auto* mesh = o->getComponent<BoxMesh>();
            if (mesh && o->activeInHierarchy() && !o->pendingRemoval())
                expected.push_back(o->transform().localToWorld() *
                                   Mat4::trs(mesh->center(), {}, mesh->size()));
        }
        ASSERT_EQ(list.boxes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(sameBits(list.boxes[i].model, expected[i])) << "box " << i;
    }
}

// What the list keeps from one list to the next (matrices, the objects drawn, the interface's
// rectangles) must never show an old picture: after each change, on top of the map scrolling as
// in a run, the kept list equals one built afresh, to the bit.
bool sameList(const DrawList& a, const DrawList& b, std::string& why) {
    // Notes the first part that differs and returns false, so that each check can end in one
    // return. `why` is left as it was when the lists agree.
    auto differ = [&](std::string what) {
        why = std::move(what);
        return false;
    };
    if (!sameBits(a.viewProjection, b.viewProjection)) return differ("view");
    if (!sameBits(a.lightDirection, b.lightDirection) || a.lightIntensity != b.lightIntensity)
        return differ("sun");
    // The counts are compared first, since the loop reads both lists by one index.
    if (a.boxes.size() != b.boxes.size()) return differ("box count");
    for (std::size_t i = 0; i < a.boxes.size(); ++i) {
        const DrawBox &x = a.boxes[i], &y = b.boxes[i];
        // Matrices are compared by their bits because an infinite place can lead to NaN, which is
        // unequal even to itself under ==; two lists with the same NaN would then seem to differ.
        if (!sameBits(x.model, y.model) || !(x.color == y.color) || x.glow != y.glow ||
            !(x.glowColor == y.glowColor))
            return differ("box " + std::to_string(i));
    }
    if (a.lights.size() != b.lights.size()) return differ("light count");
    for (std::size_t i = 0; i < a.lights.size(); ++i) {
        const DrawLight &x = a.lights[i], &y = b.lights[i];
        if (!sameBits(x.position, y.position) || !(x.color == y.color) ||
            x.intensity != y.intensity || x.range != y.range)
            return differ("light " + std::to_string(i));
    }
    if (a.ui.size() != b.ui.size()) return differ("interface count");
    for (std::size_t i = 0; i < a.ui.size(); ++i) {
        const DrawUiItem &x = a.ui[i], &y = b.ui[i];
        // Once the kinds agree, only the part that belongs to that kind is compared. The other
        // part is not checked, so a difference there goes unreported.
        bool same = x.kind == y.kind;
        if (same && x.kind == DrawUiItem::Kind::Quad)
            same = sameBits(x.quad.rect, y.quad.rect) && x.quad.color == y.quad.color &&
                   x.quad.sprite == y.quad.sprite && x.quad.picture == y.quad.picture;
        if (same && x.kind == DrawUiItem::Kind::Text)
            same = sameBits(x.text.rect, y.text.rect) && x.text.color == y.text.color &&
                   x.text.text == y.text.text && x.text.pixelSize == y.text.pixelSize;
        if (!same) return differ("interface item " + std::to_string(i));
    }
    return true;
}

// The scene that the changes below act on by name, so renaming an object here breaks them. The
// order of making matters too: Block and Post come before Lantern, so losing one of them moves the
// lantern's box up in the list. Only the lantern carries both a box and a light.
void buildLine(Engine&, Scene& scene) {
    scene.create("Camera").addComponent<Camera>();
    Object& sun = scene.create("Sun");
    sun.transform().setLocalRotation(Quat::euler(50, 30, 0));
    sun.addComponent<Light>().kind = Light::Kind::Directional;
    Object& map = scene.create("Map");
    map.transform().setLocalPosition({0, -1, 12});
    Object& block = map.createChild("Block");
    block.transform().setLocalPosition({1, 0, 2});
    block.transform().setLocalRotation(Quat::yaw(15));
    block.addComponent<BoxMesh>().setSize({2, 1, 1});
    Object& post = block.createChild("Post");
    post.transform().setLocalPosition({0, 1, 0});
    post.transform().setLocalScale({0.2f, 2, 0.2f});
    post.addComponent<BoxMesh>();
    Object& lantern = map.createChild("Lantern");
    lantern.transform().setLocalPosition({-1.5f, 1, 4});
    lantern.addComponent<BoxMesh>().setSize({0.3f, 0.3f, 0.3f});
    lantern.addComponent<Light>().intensity = 0.5f;
    Object& canvas = scene.create("Canvas");
    canvas.addComponent<Canvas>();
    canvas.addComponent<RectTransform>();
    Object& panel = canvas.createChild("Panel");
    panel.addComponent<RectTransform>().place({0.5f, 0.5f}, {0, 100}, {600, 300});
    panel.addComponent<Image>().color = {0.2f, 0.3f, 0.4f, 0.9f};
    panel.transform().setLocalScale({0.8f, 0.8f, 1});
    Object& label = panel.createChild("Label");
    label.addComponent<RectTransform>().stretch({20, 20}, {-20, -20});
    label.addComponent<Text>().text = "BRAKE";
    label.getComponent<Text>()->fontSize = 40;
}

// A change gets the whole engine and not just the scene, because some run a frame, build a list of
// their own or load another scene halfway through.
struct ListChange {
    const char* what;
    std::function<void(Engine&)> change;
};

// The name has to exist in the scene at that moment: the pointer is dereferenced unchecked.
Object& named(Engine& e, const char* name) {
    return *e.scene().findAny(name);
}

const ListChange kListChanges[] = {
    {"nothing else", [](Engine&) {}},
    {"the map turns", [](Engine& e) { named(e, "Map").transform().rotateY(5); }},
    {"the map grows",
     [](Engine& e) {
         named(e, "Map").transform().setLocalScale({1, 1.5f, 1});
     }},
    {"a block turns under the moving map",
     [](Engine& e) { named(e, "Block").transform().rotateY(-20); }},
    {"a post goes out of view, before the lantern in the list",
     [](Engine& e) {
         // With the post out of view the lantern's box takes an earlier index in the list, and its
         // glow has to move along with it.
         named(e, "Post").transform().setLocalPosition({-200, 1, 0});
     }},
    {"a post is carried off to the lantern",
     [](Engine& e) { named(e, "Post").setParent(&named(e, "Lantern"), false); }},
    {"a post is taken out of the map",
     [](Engine& e) { named(e, "Post").setParent(nullptr, false); }},
    {"the map is switched off", [](Engine& e) { named(e, "Map").setActive(false); }},
    {"the map is switched on again",
     [](Engine& e) {
         // The map is off for a whole frame but no list is made meanwhile, so the next list meets
         // an object whose state is the same as before, though it was switched twice.
         named(e, "Map").setActive(false);
         e.frame(1.0 / 60);
         named(e, "Map").setActive(true);
     }},
    {"a block's mesh is switched off",
     [](Engine& e) { named(e, "Block").getComponent<BoxMesh>()->setEnabled(false); }},
    {"the map turns while a block's mesh is switched off",
     [](Engine& e) {
         // One list is made while the mesh is off and another after the map has turned. The block
         // is in neither, so whatever is kept for it may be from before the turn; once the mesh is
         // on again its matrix must include those 10 degrees.
         auto& mesh = *named(e, "Block").getComponent<BoxMesh>();
         DrawList scratch;
         mesh.setEnabled(false);
         e.buildDrawList(scratch);
         named(e, "Map").transform().rotateY(10);
         e.buildDrawList(scratch);
         mesh.setEnabled(true);
     }},
    {"a block goes", [](Engine& e) { named(e, "Block").destroy(); }},
    {"the lantern goes, and its light", [](Engine& e) { named(e, "Lantern").destroy(); }},
    {"a block goes, then the lantern after it in the list moves",
     [](Engine& e) {
         // The list made in between settles the removal, so what is kept has already closed up
         // when the lantern moves. That move must reach the lantern's new place among the kept
         // entries, not its former one.
         named(e, "Block").destroy();
         e.frame(1.0 / 60);
         DrawList scratch;
         e.buildDrawList(scratch);
         named(e, "Lantern").transform().setLocalPosition({-1, 2, 3});
     }},
    {"a post moves and goes before the list is made",
     [](Engine& e) {
         // The move is noted first and the object then goes, so the next list finds a note about
         // an object it must no longer draw.
         Object& post = named(e, "Post");
         post.transform().setLocalPosition({0, 2, 0});
         post.destroy();
     }},
    {"a block is added to the map",
     [](Engine& e) {
         Object& added = named(e, "Map").createChild("Added");
         added.transform().setLocalPosition({0, 0, 6});
         added.addComponent<BoxMesh>();
     }},
    // Objects made, and nothing else, lengthen what is kept; anything more lists it afresh.
    {"a box is hung under the camera, which carried none",
     [](Engine& e) {
         Object& visor = named(e, "Camera").createChild("Visor");
         visor.transform().setLocalPosition({0, -0.5f, 3});
         visor.addComponent<BoxMesh>();
     }},
    {"a lantern is added to the map",
     [](Engine& e) {
         Object& added = named(e, "Map").createChild("Lamp");
         added.transform().setLocalPosition({1.5f, 1, 5});
         added.addComponent<BoxMesh>().setSize({0.3f, 0.3f, 0.3f});
         added.addComponent<Light>().intensity = 2;
     }},
    {"a block is added while the post is switched off",
     [](Engine& e) {
         named(e, "Post").setActive(false);
         named(e, "Map").createChild("Added").addComponent<BoxMesh>();
     }},
    {"a label is added to the panel",
     [](Engine& e) {
         Object& note = named(e, "Panel").createChild("Note");
         note.addComponent<RectTransform>().stretch({10, 10}, {-10, -200});
         note.addComponent<Text>().text = "SLOW";
     }},
    {"a block is added, then the first one goes",
     [](Engine& e) {
         // The list in between takes in the added block, so the removal that follows has to cope
         // with entries that were lengthened before.
         named(e, "Map").createChild("Added").addComponent<BoxMesh>();
         DrawList scratch;
         e.buildDrawList(scratch);
         named(e, "Block").destroy();
     }},
    {"the post goes as a block is added",
     [](Engine& e) {
         // One object goes and another comes before the next list, so comparing the number of
         // objects alone could suggest that nothing happened.
         named(e, "Post").destroy();
         named(e, "Map").createChild("Added").addComponent<BoxMesh>();
     }},
    {"a block is added and the post given a box of its own",
     [](Engine& e) {
         // The box is given to the Camera, which was made before all the others and had none, and
         // it is centred 4 ahead to be in view. Its place in the list is therefore not at the end,
         // where newly made objects go.
         DrawList scratch;
         named(e, "Map").createChild("Added").addComponent<BoxMesh>();
         e.buildDrawList(scratch);
         named(e, "Camera").addComponent<BoxMesh>().setCenter({0, 0, 4});
     }},
    {"a box is added and the post moved to the lantern",
     [](Engine& e) {
         named(e, "Map").createChild("Added").addComponent<BoxMesh>();
         named(e, "Post").setParent(&named(e, "Lantern"), false);
     }},
    {"a block is reshaped and recoloured",
     [](Engine& e) {
         auto& mesh = *named(e, "Block").getComponent<BoxMesh>();
         mesh.setSize({1, 2, 1});
         mesh.setCenter({0, 0.5f, 0});
         mesh.setColor({1, 0, 0, 1});
     }},
    {"the lantern comes on brighter and warmer",
     [](Engine& e) {
         // Intensity and colour are written straight into the component with no setter to report
         // it, so the list has to look at them each time.
         auto& light = *named(e, "Lantern").getComponent<Light>();
         light.intensity = 1.5f;
         light.color = {1, 0.8f, 0.5f, 1};
     }},
    {"the lantern dims to nothing",
     [](Engine& e) { named(e, "Lantern").getComponent<Light>()->intensity = 0; }},
    {"the lantern goes out",
     [](Engine& e) { named(e, "Lantern").getComponent<Light>()->setEnabled(false); }},
    {"night falls", [](Engine& e) { named(e, "Sun").getComponent<Light>()->intensity = 0.4f; }},
    {"the sun turns", [](Engine& e) { named(e, "Sun").transform().rotateY(40); }},
    {"the camera moves and turns",
     [](Engine& e) {
         // No box moves here, but the view does, and with it which boxes can be seen at all.
         Transform& t = named(e, "Camera").transform();
         t.setLocalPosition({0.5f, 1, -2});
         t.setLocalRotation(Quat::euler(10, 5, 0));
     }},
    {"the map is thrown to infinity",
     [](Engine& e) {
         named(e, "Map").transform().setLocalPosition(
             {std::numeric_limits<float>::infinity(), 0, 0});
     }},
    {"the map is thrown to infinity and back",
     [](Engine& e) {
         // A place kept up to date by adding differences could not recover from this: infinity
         // minus infinity is NaN. After the list made at infinity, the matrices must come out as
         // if the map had never left.
         Transform& t = named(e, "Map").transform();
         Vec3 was = t.localPosition();
         DrawList scratch;
         t.setLocalPosition({std::numeric_limits<float>::infinity(), 0, 0});
         e.buildDrawList(scratch);
         t.setLocalPosition(was);
     }},
    {"the panel slides",
     [](Engine& e) {
         named(e, "Panel").getComponent<RectTransform>()->setAnchoredPosition({30, -40});
     }},
    {"the panel pops to full size",
     [](Engine& e) {
         named(e, "Panel").transform().setLocalScale({1, 1, 1});
     }},
    {"the label's text and colour change",
     [](Engine& e) {
         // As with the light, text and colour are set directly in the component, and the kept
         // interface has to notice without being told.
         auto& text = *named(e, "Label").getComponent<Text>();
         text.text = "GO";
         text.color = {0, 1, 0, 1};
     }},
    {"the label is hidden", [](Engine& e) { named(e, "Label").setActive(false); }},
    {"another scene comes",
     [](Engine& e) {
         e.registerScene("Depot", [](Engine&, Scene& scene) {
             scene.create("Camera").addComponent<Camera>();
             Object& shed = scene.create("Shed");
             shed.transform().setLocalPosition({0, 0, 8});
             shed.addComponent<BoxMesh>();
         });
         e.loadSceneNow("Depot");
     }},
    // The third in a row is made where the first was, and built the same way it comes to the
    // same count of changes.
    {"the same scene comes twice more",
     [](Engine& e) {
         // Each load builds the map at z 12 again, while the scroll had already brought it to
         // 11.5, so anything kept from the earlier scene would show.
         e.loadSceneNow("Line");
         e.frame(1.0 / 60);
         e.loadSceneNow("Line");
     }},
};

void PrintTo(const ListChange& c, std::ostream* out) {
    *out << c.what;
}

class DrawListKeptTest : public ::testing::TestWithParam<ListChange>, public EngineFixture {};

TEST_P(DrawListKeptTest, AKeptListIsTheListBuiltAfreshAfterTheChange) {
    loadScene("Line", buildLine);
    DrawList kept, fresh;
    std::string why;
    // Step 0 lets the engine build up what it keeps, step 1 makes the change on top of the scroll,
    // and step 2 checks that the lists stay right afterwards, when only the scroll goes on.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        engine.buildDrawList(kept);
        // One of the changes loads a scene without a map, so the last step has nothing to scroll
        // there.
        if (Object* map = engine.scene().findAny("Map"))
            map->transform().setLocalPosition(map->transform().localPosition() +
                                              Vec3{0, 0, -0.25f});
        if (step == 1) GetParam().change(engine);
        engine.frame(1.0 / 60);
        engine.buildDrawList(kept);
        // Made after the kept list, so that building everything anew cannot help the kept one
        // within this step.
        engine.buildDrawListAfresh(fresh);
        EXPECT_TRUE(sameList(kept, fresh, why)) << why;
        // A lantern's light is where its transform says, to the bit, however it was kept; and
        // each glow is on its lantern's own box, whatever boxes before it left the list.
        if (Object* lantern = engine.scene().findAny("Lantern"); lantern && !kept.lights.empty()) {
            // The lantern's light is the first in the list because it is made before the lamp that
            // one change adds. The list may also have no lights at all, when the lantern is dimmed
            // or put out, which the condition above allows for.
            EXPECT_TRUE(sameBits(kept.lights[0].position, lantern->transform().position()));
        }
        for (const DrawBox& box : kept.boxes) {
            // Boxes without a glow have nothing to match, and a box at infinity has no distance to
            // measure. Column 3 of the matrix holds the box's place, so x and z are compared with
            // each light's.
            if (box.glow <= 0 || !std::isfinite(box.model.m[3][0])) continue;
            bool onALight = std::any_of(kept.lights.begin(), kept.lights.end(), [&](auto& light) {
                return std::abs(box.model.m[3][0] - light.position.x) < 1e-4f &&
                       std::abs(box.model.m[3][2] - light.position.z) < 1e-4f;
            });
            EXPECT_TRUE(onALight) << "a glow off its lantern";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, DrawListKeptTest, ::testing::ValuesIn(kListChanges),
                         caseName<ListChange>);

// A game played without a window keeps no list of moves for a display list nobody makes; from
// the first list on, each object moved is on it once until the next list.
TEST(DrawListMovesTest, MovesAreKeptFromTheFirstListOn) {
    EngineFixture f;
    f.loadScene("Line", buildLine);
    Transform& map = f.engine.scene().findAny("Map")->transform();
    for (int step = 0; step < 3; ++step) {
        map.setLocalPosition(map.localPosition() + Vec3{0, 0, -0.25f});
        f.engine.frame(1.0 / 60);
    }
    EXPECT_TRUE(f.engine.scene().drawMoved().empty());
    DrawList list;
    f.engine.buildDrawList(list);
    for (int step = 0; step < 3; ++step) map.setLocalPosition(map.localPosition() + Vec3{0, 0, -1});
    EXPECT_EQ(f.engine.scene().drawMoved().size(), 1u);
    f.engine.buildDrawList(list);
    EXPECT_TRUE(f.engine.scene().drawMoved().empty());
}

// A list made again into the engine's last one, unchanged since, has only the boxes' places
// written; any other list is written in full: one that missed a change made meanwhile into
// another list, and one that another engine made, however many lists each has made.
TEST(DrawListMakerTest, OnlyTheEnginesLastListIsWrittenInPart) {
    // A colour is changed because it is not a box's place: a list written only in part would keep
    // the old colour and give itself away.
    auto recolour = [](Engine& e) {
        e.scene().findAny("Block")->getComponent<BoxMesh>()->setColor({1, 0, 0, 1});
    };
    EngineFixture one, two;
    one.loadScene("Line", buildLine);
    two.loadScene("Line", buildLine);
    DrawList list, other, fresh;
    std::string why;

    one.engine.buildDrawList(list);
    recolour(two.engine);
    two.engine.buildDrawList(other);  // the first of its lists, as `list` is of the other's
    // `list` still holds the first engine's block in its old colour. Were it taken for this
    // engine's own last list, only the places would be written and the red would not arrive.
    two.engine.buildDrawList(list);
    two.engine.buildDrawListAfresh(fresh);
    EXPECT_TRUE(sameList(list, fresh, why)) << "another engine's list: " << why;

    one.engine.buildDrawList(list);
    recolour(one.engine);
    // The change is now used up by `other`, so nothing is left to report when `list` is made
    // again. The engine must see that `list` is not the one it wrote last and fill it completely.
    one.engine.buildDrawList(other);  // takes the change
    one.engine.buildDrawList(list);
    one.engine.buildDrawListAfresh(fresh);
    EXPECT_TRUE(sameList(list, fresh, why)) << "a list that missed a change: " << why;
}

}  // namespace
}  // namespace rs
