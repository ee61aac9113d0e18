// The display list the engine builds: boxes that cannot show are left out, the others are kept
// with the same matrix as the transforms give; an outlined text comes with its rim under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/mesh.h"
#include "platform/ui.h"

namespace rs {
namespace {

using testing::EngineFixture;

struct BoxPlace {
    const char* what;
    Vec3 at;
    Vec3 size;
    bool listed;
};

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

TEST_P(DrawListPlaceTest, OnlyBoxesThatCanShowAreListed) {
    const BoxPlace& c = GetParam();
    loadScene("View", [&](Engine&, Scene& scene) {
        scene.create("Camera").addComponent<Camera>();
        Object& holder = scene.create("Holder");
        holder.transform().setLocalPosition({0, 0, 1});
        Object& box = holder.createChild("Box");
        box.transform().setLocalPosition(c.at - Vec3{0, 0, 1});
        box.addComponent<BoxMesh>().size = c.size;
    });
    DrawList list;
    engine.buildDrawList(list);
    ASSERT_EQ(list.boxes.size(), c.listed ? 1u : 0u);
    if (!c.listed) return;
    const Object& box = *engine.scene().findAny("Box");
    Mat4 expected = box.transform().localToWorld() * Mat4::trs({}, {}, c.size);
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
            EXPECT_EQ(list.boxes[0].model.m[size_t(col)][size_t(row)],
                      expected.m[size_t(col)][size_t(row)]);
}

INSTANTIATE_TEST_SUITE_P(Places, DrawListPlaceTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<BoxPlace>& param) {
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// An outlined text on a 1080x1920 canvas over the default 540x960 screen (half a pixel a unit),
// scaled by its parent as a popping panel would be.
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
    const DrawText& text = list.ui.back().text;
    ASSERT_EQ(list.ui.back().kind, DrawUiItem::Kind::Text);
    EXPECT_EQ(text.color, red);
    EXPECT_FLOAT_EQ(text.pixelSize, 60 * 0.5f * c.parentScale);
    if (!c.rimmed) {
        EXPECT_EQ(list.ui.size(), 1u);
        return;
    }
    ASSERT_EQ(list.ui.size(), 9u);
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
        EXPECT_NEAR(std::hypot(dx, dy), shift, 1e-3f) << "copy " << i;
        left = std::min(left, dx);
        right = std::max(right, dx);
        up = std::min(up, dy);
        down = std::max(down, dy);
        EXPECT_FLOAT_EQ(copy.color.r, 0.1f);
        clear *= 1 - copy.color.a;
    }
    EXPECT_NEAR(left, -shift, 1e-3f);
    EXPECT_NEAR(right, shift, 1e-3f);
    EXPECT_NEAR(up, -shift, 1e-3f);
    EXPECT_NEAR(down, shift, 1e-3f);
    EXPECT_NEAR(1 - clear, c.textAlpha * c.rimAlpha, 1e-4f) << "the rim as a whole";
}

INSTANTIATE_TEST_SUITE_P(Rims, DrawListRimTest, ::testing::ValuesIn(kRims),
                         [](const ::testing::TestParamInfo<RimCase>& param) {
                             std::string name;
                             for (const char* p = param.param.what; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The list keeps the matrices of what did not move from one list to the next: after any change
// anywhere up a box's chain, its matrix is the one its transforms give, to the bit.
struct KeptMatrixStep {
    const char* what;
    std::function<void(Scene&)> change;
};

TEST(DrawListKeptMatricesTest, AKeptMatrixIsTheFreshOneAfterEveryKindOfChange) {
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
             find(s, "Box").getComponent<BoxMesh>()->size = {1, 3, 1};
         }},
        {"the mesh's centre changes",
         [&](Scene& s) {
             find(s, "Box").getComponent<BoxMesh>()->center = {0, 0.5f, 0};
         }},
        {"the box changes parents, keeping its local place",
         [&](Scene& s) { find(s, "Box").setParent(&find(s, "Other"), false); }},
        {"the box goes back under a new parent in the old one's place",
         [&](Scene& s) {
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
        middle.createChild("Box").addComponent<BoxMesh>().size = {0.5f, 0.5f, 0.5f};
        Object& other = scene.create("Other");
        other.transform().setLocalPosition({-1, 0, 11});
        other.addComponent<BoxMesh>();
    });
    DrawList list;
    f.engine.buildDrawList(list);
    for (const KeptMatrixStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(f.engine.scene());
        f.engine.frame(1.0 / 60);
        f.engine.buildDrawList(list);
        std::vector<Mat4> expected;
        for (const auto& o : f.engine.scene().objects()) {
            auto* mesh = o->getComponent<BoxMesh>();
            if (mesh && o->activeInHierarchy() && !o->pendingRemoval())
                expected.push_back(o->transform().localToWorld() *
                                   Mat4::trs(mesh->center, {}, mesh->size));
        }
        ASSERT_EQ(list.boxes.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
            EXPECT_TRUE(sameBits(list.boxes[i].model, expected[i])) << "box " << i;
    }
}

}  // namespace
}  // namespace rs
