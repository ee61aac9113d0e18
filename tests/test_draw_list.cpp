// The display list the engine builds: boxes that cannot show are left out, the others are kept
// with the same matrix as the transforms give.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/camera.h"
#include "platform/mesh.h"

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

}  // namespace
}  // namespace rs
