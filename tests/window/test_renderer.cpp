// The world's boxes meshed into screen triangles: which faces show, how they are lit and clipped,
// and the order they are painted in.
#include "platform/sdl/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace rs {
namespace {

constexpr int kWidth = 540, kHeight = 960;

Mat4 perspectiveCamera(Vec3 eye, Quat turn) {
    return Mat4::perspective(60, float(kWidth) / float(kHeight), 0.3f, 300) * Mat4::view(eye, turn);
}

Mat4 parallelCamera(Vec3 eye, Quat turn) {
    return Mat4::trs({}, {}, {0.1f, 0.1f, 0.01f}) * Mat4::view(eye, turn);
}

// The picture flipped left to right, as a camera with a negative scale gives it.
Mat4 mirrored(const Mat4& viewProjection) {
    return Mat4::trs({}, {}, {-1, 1, 1}) * viewProjection;
}

// Alpha reaches the vertices unlit, so a box's id put there reads back from the painted mesh.
DrawBox taggedBox(int id, Vec3 at, Vec3 size, Quat turn = {}) {
    return {Mat4::trs(at, turn, size), {1, 1, 1, float(id) / 255.f}};
}

struct Triangle {
    std::array<SDL_FPoint, 3> p;
    SDL_Color color;

    // Positive when it winds clockwise on screen, y being down.
    float signedArea() const {
        return ((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) *
               0.5f;
    }
    bool covers(SDL_FPoint q) const {
        auto side = [&](int i) {
            const SDL_FPoint& a = p[size_t(i)];
            const SDL_FPoint& b = p[size_t((i + 1) % 3)];
            return (b.x - a.x) * (q.y - a.y) - (q.x - a.x) * (b.y - a.y);
        };
        float s0 = side(0), s1 = side(1), s2 = side(2);
        return (s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0);
    }
};

std::vector<Triangle> trianglesOf(const BoxMesher& mesher) {
    std::vector<Triangle> out;
    const auto& v = mesher.vertices();
    const auto& ix = mesher.indices();
    for (size_t i = 0; i + 2 < ix.size(); i += 3) {
        const SDL_Vertex& a = v[size_t(ix[i])];
        out.push_back(
            {{a.position, v[size_t(ix[i + 1])].position, v[size_t(ix[i + 2])].position}, a.color});
    }
    return out;
}

// Box ids in the order their triangles are painted, one entry per run.
std::vector<int> paintedIds(const BoxMesher& mesher) {
    std::vector<int> ids;
    for (const Triangle& t : trianglesOf(mesher))
        if (ids.empty() || ids.back() != t.color.a) ids.push_back(t.color.a);
    return ids;
}

// Screen area per shade of red: each face of a box is lit evenly, so this tells the faces apart.
std::map<int, float> areaByShade(const std::vector<Triangle>& triangles) {
    std::map<int, float> areas;
    for (const Triangle& t : triangles) areas[t.color.r] += std::abs(t.signedArea());
    return areas;
}

SDL_FPoint toScreen(const Mat4& modelViewProjection, Vec3 p) {
    auto c = modelViewProjection.transform4(p);
    return {(c[0] / c[3] * 0.5f + 0.5f) * float(kWidth),
            (0.5f - c[1] / c[3] * 0.5f) * float(kHeight)};
}

// Area of the convex hull of the box's corners on screen: what its front faces must tile.
float outlineArea(const Mat4& viewProjection, const Mat4& model) {
    std::vector<SDL_FPoint> pts;
    Mat4 mvp = viewProjection * model;
    for (int i = 0; i < 8; ++i)
        pts.push_back(
            toScreen(mvp, {i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f}));
    std::sort(pts.begin(), pts.end(),
              [](SDL_FPoint a, SDL_FPoint b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](SDL_FPoint o, SDL_FPoint a, SDL_FPoint b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<SDL_FPoint> hull(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && turn(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
        hull[k++] = pts[i];
    }
    float twice = 0;
    for (size_t i = 0; i + 1 < k; ++i)
        twice += hull[i].x * hull[i + 1].y - hull[i + 1].x * hull[i].y;
    return std::abs(twice) * 0.5f;
}

class BoxMesherTest : public ::testing::Test {
protected:
    std::vector<Triangle> build() {
        mesher.build(list, kWidth, kHeight);
        return trianglesOf(mesher);
    }

    BoxMesher mesher;
    DrawList list;
};

TEST_F(BoxMesherTest, HeadOnCubeShowsItsNearFaceWherePerspectivePutsIt) {
    list.viewProjection = perspectiveCamera({0, 0, -5}, {});
    list.boxes = {{Mat4::trs({}, {}, {1, 1, 1}), {}}};
    auto triangles = build();
    ASSERT_EQ(triangles.size(), 2u);
    // The near face is 4.5 ahead: half a unit there is 0.5 / 4.5 of the half-height tan(30°).
    const float half = 0.5f / 4.5f / std::tan(30 * kDegToRad) * float(kHeight) * 0.5f;
    for (const SDL_Vertex& v : mesher.vertices()) {
        EXPECT_NEAR(std::abs(v.position.x - kWidth * 0.5f), half, 0.01f);
        EXPECT_NEAR(std::abs(v.position.y - kHeight * 0.5f), half, 0.01f);
    }

    // The world is left-handed with y up; the screen has y down.
    list.boxes = {{Mat4::trs({1.5f, 0, 0}, {}, {1, 1, 1}), {}}};
    build();
    for (const SDL_Vertex& v : mesher.vertices()) EXPECT_GT(v.position.x, kWidth * 0.5f);
    list.boxes = {{Mat4::trs({0, 1.5f, 0}, {}, {1, 1, 1}), {}}};
    build();
    for (const SDL_Vertex& v : mesher.vertices()) EXPECT_LT(v.position.y, kHeight * 0.5f);
}

TEST_F(BoxMesherTest, FacesAreLitByTheCosineToTheLight) {
    list.viewProjection = perspectiveCamera({0, 0, -5}, {});
    list.boxes = {{Mat4::trs({}, {}, {1, 1, 1}), {1, 0.5f, 0, 1}}};
    // The face seen looks along -z.
    struct Case {
        Vec3 lightDirection;
        float cosine;
    } cases[] = {
        {{0, 0, 1}, 1},                // straight onto the face
        {{0, 0, 4}, 1},                // the direction's length does not matter
        {{1, 0, 1}, std::sqrt(0.5f)},  // at 45°
        {{0, 1, 0}, 0},                // grazing
        {{0, 0, -1}, 0},               // from behind: ambient only, never darker
    };
    for (const Case& c : cases) {
        list.lightDirection = c.lightDirection;
        auto triangles = build();
        ASSERT_EQ(triangles.size(), 2u);
        float light = BoxMesher::kAmbient + BoxMesher::kDiffuse * c.cosine;
        for (const Triangle& t : triangles) {
            SCOPED_TRACE(::testing::Message() << "light " << c.lightDirection.x << ","
                                              << c.lightDirection.y << "," << c.lightDirection.z);
            EXPECT_EQ(t.color.r, std::lround(255 * light));
            EXPECT_EQ(t.color.g, std::lround(127.5f * light));
            EXPECT_EQ(t.color.b, 0);
            EXPECT_EQ(t.color.a, 255);
        }
    }
}

struct OutlineCase {
    const char* name;
    Mat4 viewProjection;
    Mat4 model;
    size_t faces;
};

void PrintTo(const OutlineCase& c, std::ostream* os) {
    *os << c.name;
}

Mat4 sheared() {
    Mat4 m = Mat4::trs({0.2f, 0, 0}, Quat::euler(0, 15, 0), {1.2f, 1, 0.8f});
    m.m[1] = {0.5f, 1, 0.3f, 0};  // y leans over towards +x and +z
    return m;
}

const Mat4 kCornerView = perspectiveCamera({3, 4, -6}, Quat::euler(25, -20, 0));

class BoxOutline : public BoxMesherTest, public ::testing::WithParamInterface<OutlineCase> {};

// For a convex box the faces turned to the camera tile its outline exactly: a back face let
// through adds area, a front face culled leaves a hole.
TEST_P(BoxOutline, FrontFacesTileTheOutlineAllWoundAlike) {
    const OutlineCase& c = GetParam();
    list.viewProjection = c.viewProjection;
    list.boxes = {{c.model, {}}};
    auto triangles = build();
    ASSERT_EQ(triangles.size(), 2 * c.faces);
    float sum = 0;
    bool clockwise = triangles.front().signedArea() > 0;
    for (const Triangle& t : triangles) {
        EXPECT_NE(t.signedArea(), 0);
        EXPECT_EQ(t.signedArea() > 0, clockwise);
        sum += std::abs(t.signedArea());
    }
    float outline = outlineArea(c.viewProjection, c.model);
    EXPECT_NEAR(sum, outline, outline * 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Views, BoxOutline,
    ::testing::Values(
        OutlineCase{"head_on", perspectiveCamera({0, 0, -5}, {}), Mat4::trs({}, {}, {1, 1, 1}), 1},
        OutlineCase{"edge_on", perspectiveCamera({0, 0, -5}, {}),
                    Mat4::trs({}, Quat::yaw(45), {1, 1, 1}), 2},
        OutlineCase{"from_below", perspectiveCamera({0, -6, -4}, Quat::euler(-50, 0, 0)),
                    Mat4::trs({}, {}, {1, 1, 1}), 2},
        OutlineCase{"corner_on", kCornerView, Mat4::trs({}, Quat::euler(10, 30, 5), {1, 2, 1}), 3},
        OutlineCase{"sheared", kCornerView, sheared(), 3},
        OutlineCase{"parallel_view", parallelCamera({3, 4, -6}, Quat::euler(25, -20, 0)),
                    Mat4::trs({}, Quat::euler(10, 30, 5), {1, 2, 1}), 3},
        OutlineCase{"box_mirrored", kCornerView, Mat4::trs({}, {}, {-1, 2, 1}), 3},
        OutlineCase{"box_mirrored_on_every_axis", kCornerView, Mat4::trs({}, {}, {-1, -2, -1}), 3},
        OutlineCase{"camera_mirrored", mirrored(kCornerView), Mat4::trs({}, {}, {1, 2, 1}), 3},
        OutlineCase{"both_mirrored", mirrored(kCornerView), Mat4::trs({}, {}, {-1, 2, 1}), 3}),
    [](const ::testing::TestParamInfo<OutlineCase>& p) { return std::string(p.param.name); });

// A mirrored box is the same box; a mirror in the camera flips the picture but lights the same
// world. Either way the faces seen, their shades and their sizes stay those of the plain box.
TEST_F(BoxMesherTest, MirroringShowsAndLightsTheSameOutsideFaces) {
    list.lightDirection = {-1, -2, 3};  // from over the camera's shoulder
    list.viewProjection = kCornerView;
    list.boxes = {{Mat4::trs({}, {}, {1, 2, 1}), {}}};
    const auto plain = areaByShade(build());
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_FALSE(plain.count(std::lround(255 * BoxMesher::kAmbient)))
        << "a face seen from the light's side shows unlit";

    struct Case {
        const char* name;
        Mat4 viewProjection;
        Vec3 scale;
    } cases[] = {
        {"box mirrored in x", kCornerView, {-1, 2, 1}},
        {"box mirrored in y and z", kCornerView, {1, -2, -1}},
        {"box mirrored on every axis", kCornerView, {-1, -2, -1}},
        {"camera mirrored", mirrored(kCornerView), {1, 2, 1}},
        {"both mirrored", mirrored(kCornerView), {-1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.viewProjection = c.viewProjection;
        list.boxes = {{Mat4::trs({}, {}, c.scale), {}}};
        const auto seen = areaByShade(build());
        ASSERT_EQ(seen.size(), plain.size());
        for (auto [shade, area] : plain) {
            ASSERT_TRUE(seen.count(shade)) << "no face of shade " << shade;
            EXPECT_NEAR(seen.at(shade), area, area * 1e-3f) << "shade " << shade;
        }
    }
}

TEST_F(BoxMesherTest, OnlyBoxesReachingIntoTheViewAreMeshed) {
    list.viewProjection = perspectiveCamera({0, 0, 0}, {});
    // At 5 ahead the view's left edge is at x = -5 * tan(30°) * width / height.
    const float leftEdge = -5 * std::tan(30 * kDegToRad) * float(kWidth) / float(kHeight);
    struct Case {
        const char* name;
        Vec3 at;
        Vec3 size;
        float alpha;
        bool shows;
    } cases[] = {
        {"ahead", {0, 0, 5}, {1, 1, 1}, 1, true},
        {"across the left edge", {leftEdge, 0, 5}, {1, 1, 1}, 1, true},
        {"partly behind the camera", {0, -1, 1}, {1, 1, 6}, 1, true},
        {"round the camera, seen from inside", {0, 0, 0}, {1, 1, 1}, 1, false},
        {"transparent", {0, 0, 5}, {1, 1, 1}, 0, false},
        {"behind", {0, 0, -5}, {1, 1, 1}, 1, false},
        {"far to the side", {50, 0, 5}, {1, 1, 1}, 1, false},
        {"above the view", {0, 20, 5}, {1, 1, 1}, 1, false},
        {"beyond the far plane", {0, 0, 400}, {1, 1, 1}, 1, false},
        {"nearer than the near plane", {0, 0, 0.1f}, {0.1f, 0.1f, 0.1f}, 1, false},
    };
    for (const Case& c : cases) {
        list.boxes = {{Mat4::trs(c.at, {}, c.size), {1, 1, 1, c.alpha}}};
        build();
        EXPECT_EQ(!mesher.indices().empty(), c.shows) << c.name;
    }
}

// Ground running from behind the camera to far ahead: corners behind the eye would project
// mirrored, so its faces must be cut at the near plane. What shows must be what a slab starting
// just out of sight, entirely ahead, shows.
TEST_F(BoxMesherTest, ABoxReachingBehindTheCameraIsCutAtTheNearPlane) {
    list.viewProjection = perspectiveCamera({0, 2, 0}, Quat::euler(20, 0, 0));
    list.boxes = {{Mat4::trs({0, -0.5f, 0}, {}, {4, 1, 40}), {}}};
    auto through = build();
    ASSERT_FALSE(through.empty());
    for (const SDL_Vertex& v : mesher.vertices()) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        EXPECT_LT(std::abs(v.position.x), 1e5f);
        EXPECT_LT(std::abs(v.position.y), 1e5f);
    }
    // The bottom of the view meets the ground 2 / tan(50°) ahead, so from z = 1 on is all it sees.
    list.boxes = {{Mat4::trs({0, -0.5f, 10.5f}, {}, {4, 1, 19}), {}}};
    auto ahead = build();

    auto covered = [](const std::vector<Triangle>& triangles, SDL_FPoint q) {
        return std::any_of(triangles.begin(), triangles.end(),
                           [&](const Triangle& t) { return t.covers(q); });
    };
    int coveredSamples = 0;
    for (float y = 3.7f; y < kHeight; y += 10)
        for (float x = 2.3f; x < kWidth; x += 10) {
            bool seen = covered(through, {x, y});
            ASSERT_EQ(seen, covered(ahead, {x, y})) << "at " << x << "," << y;
            coveredSamples += seen;
        }
    EXPECT_GT(coveredSamples, 0);
    EXPECT_TRUE(covered(through, {1, kHeight - 1}) && covered(through, {kWidth - 1, kHeight - 1}))
        << "the ground fills the bottom of the view";
    EXPECT_FALSE(covered(through, {kWidth * 0.5f, 1})) << "the sky shows above the horizon";
}

struct OrderCase {
    const char* name;
    Mat4 viewProjection;
    std::vector<DrawBox> boxes;
    std::vector<int> painted;  // ids, first painted first
};

void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

class PaintingOrder : public BoxMesherTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PaintingOrder, PaintsWhatIsBehindFirst) {
    list.viewProjection = GetParam().viewProjection;
    list.boxes = GetParam().boxes;
    build();
    EXPECT_EQ(paintedIds(mesher), GetParam().painted);
}

const Mat4 kBehindAndAbove = perspectiveCamera({0, 7, -9}, Quat::euler(28, 0, 0));
const Mat4 kFromTheFarEnd = perspectiveCamera({0, 7, 29}, Quat::euler(28, 180, 0));
const Mat4 kParallelBehindAndAbove = parallelCamera({0, 7, -9}, Quat::euler(28, 0, 0));

// The same scene and camera turned together: the picture stays, but no box keeps to the world's
// axes any more.
OrderCase turned(OrderCase scene, const char* name) {
    const Quat turn = Quat::euler(35, 50, 20);
    Mat4 rotation = Mat4::trs({}, turn, {1, 1, 1});
    scene.name = name;
    scene.viewProjection = scene.viewProjection * Mat4::trs({}, turn.inverse(), {1, 1, 1});
    for (DrawBox& box : scene.boxes) box.model = rotation * box.model;
    return scene;
}

const OrderCase kCarOnGround{
    "car_on_ground_centred_nearer",
    kBehindAndAbove,
    {taggedBox(2, {0, 1, 20}, {2, 2, 4}), taggedBox(1, {0, -0.5f, 0}, {40, 1, 60})},
    {1, 2}};

std::vector<DrawBox> rowAlongTheTrack() {
    return {taggedBox(1, {0, 1, 5}, {2, 2, 2}), taggedBox(2, {0, 1, 10}, {2, 2, 2}),
            taggedBox(3, {0, 1, 15}, {2, 2, 2})};
}

// The ground is listed last and its middle lies between the two cars.
std::vector<DrawBox> carsOnGround() {
    return {taggedBox(1, {0, 1, 5}, {2, 2, 2}), taggedBox(2, {0, 1, 10}, {2, 2, 2}),
            taggedBox(3, {0, -0.5f, 10}, {40, 1, 60})};
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, PaintingOrder,
    ::testing::Values(
        OrderCase{"row_along_the_view", kBehindAndAbove, rowAlongTheTrack(), {3, 2, 1}},
        OrderCase{"row_from_the_far_end", kFromTheFarEnd, rowAlongTheTrack(), {1, 2, 3}},
        OrderCase{"row_in_a_mirror", mirrored(kBehindAndAbove), rowAlongTheTrack(), {3, 2, 1}},
        OrderCase{"parallel_view", kParallelBehindAndAbove, carsOnGround(), {3, 2, 1}},
        OrderCase{"parallel_view_in_a_mirror",
                  mirrored(kParallelBehindAndAbove),
                  carsOnGround(),
                  {3, 2, 1}},
        OrderCase{"parallel_view_from_the_far_end",
                  parallelCamera({0, 7, 29}, Quat::euler(28, 180, 0)),
                  carsOnGround(),
                  {3, 1, 2}},
        // The ground's middle is nearer than the car, yet the car stands on it.
        kCarOnGround, turned(kCarOnGround, "car_on_ground_all_turned"),
        turned({"", kBehindAndAbove, carsOnGround(), {3, 2, 1}}, "cars_on_ground_all_turned"),
        OrderCase{"ground_seen_from_below",
                  perspectiveCamera({0, -10, 0}, Quat::euler(-90, 0, 0)),
                  {taggedBox(1, {0, 0, 0}, {20, 1, 20}), taggedBox(2, {0, 3, 0}, {2, 2, 2})},
                  {2, 1}},
        // Projected as they are, the ground's corners behind the eye would put it about the
        // horizon, clear of the crate low on the screen, and its nearer middle would go last.
        OrderCase{"ground_reaching_behind_the_camera",
                  perspectiveCamera({0, 2, 0}, Quat::euler(20, 0, 0)),
                  {taggedBox(2, {0, 0.25f, 2.5f}, {1, 0.5f, 1}),
                   taggedBox(1, {0, -0.1f, 0}, {4, 0.2f, 10})},
                  {1, 2}},
        // A long rail sunk into sleepers is judged by its piece over each one.
        OrderCase{"rail_through_sleepers",
                  kBehindAndAbove,
                  {taggedBox(2, {0.7f, 0.15f, 40}, {0.12f, 0.14f, 100}),
                   taggedBox(1, {0, 0.05f, 5}, {2.4f, 0.1f, 0.3f}),
                   taggedBox(3, {0, 0.05f, 8}, {2.4f, 0.1f, 0.3f})},
                  {3, 1, 2}},
        OrderCase{"roof_sunk_into_its_car",
                  kBehindAndAbove,
                  {taggedBox(2, {0, 2.05f, 6}, {1.6f, 0.15f, 3.4f}),
                   taggedBox(1, {0, 1.1f, 6}, {1.9f, 1.8f, 3.8f}),
                   taggedBox(3, {0, 0.05f, 9}, {2.4f, 0.1f, 0.3f})},
                  {3, 1, 2}}),
    [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

// Boxes heaped at random cut into each other and overlap in cycles, where no order is right; each
// must still be painted whole and once, and a frame must not carry anything into the next.
TEST_F(BoxMesherTest, EveryBoxOfATangledHeapIsPaintedOnceWhole) {
    uint32_t state = 2024;
    auto next = [&state](float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(state >> 8) / float(1u << 24);
    };
    std::vector<DrawBox> heap;
    for (int id = 1; id <= 80; ++id)
        heap.push_back(taggedBox(id, {next(-3, 3), next(0, 4), next(2, 8)},
                                 {next(0.3f, 3), next(0.3f, 3), next(0.3f, 3)},
                                 Quat::euler(next(0, 360), next(0, 360), next(0, 360))));
    list.viewProjection = kBehindAndAbove;

    size_t trianglesAlone = 0, shownAlone = 0;
    for (const DrawBox& box : heap) {
        list.boxes = {box};
        size_t count = build().size();
        trianglesAlone += count;
        shownAlone += count > 0;
    }
    list.boxes = heap;
    auto first = build();
    std::vector<int> ids = paintedIds(mesher);
    EXPECT_EQ(first.size(), trianglesAlone);
    std::vector<int> sorted = ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_TRUE(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end())
        << "a box painted in two pieces";
    EXPECT_EQ(ids.size(), shownAlone);

    list.boxes = carsOnGround();
    build();
    list.boxes = heap;
    auto again = build();
    ASSERT_EQ(again.size(), first.size());
    EXPECT_EQ(paintedIds(mesher), ids);
    for (size_t i = 0; i < first.size(); ++i)
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(again[i].p[k].x, first[i].p[k].x);
            EXPECT_EQ(again[i].p[k].y, first[i].p[k].y);
        }
}

}  // namespace
}  // namespace rs
