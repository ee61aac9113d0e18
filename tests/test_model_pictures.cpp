// Model pictures: the software box drawing, and every catalogue model framed whole in its colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine_fixture.h"
#include "platform/box_raster.h"
#include "platform/png_file.h"
#include "scenes/catalogue.h"
#include "scenes/model_pictures.h"
#include "scratch.h"

namespace rs {
namespace {

using testing::EngineFixture;

struct Pixel {
    int r, g, b, a;
};

Pixel pixelAt(const std::vector<uint8_t>& rgba, int width, int x, int y) {
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)) *
                    4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

// A camera that looks straight down +z: clip x and y are world x and y over 2, depth is z / 10.
Mat4 straightOn() {
    Mat4 m;
    m.m[0] = {0.5f, 0, 0, 0};
    m.m[1] = {0, 0.5f, 0, 0};
    m.m[2] = {0, 0, 0.1f, 0};
    return m;
}

TEST(BoxRasterTest, TheNearerBoxCoversTheFartherInEitherOrderAndTheRestIsClear) {
    const DrawBox nearRed{Mat4::trs({-0.55f, 0, 2}, {}, {2, 2, 1}), {1, 0, 0, 1}};
    const DrawBox farBlue{Mat4::trs({0.5f, 0, 5}, {}, {2, 2, 1}), {0, 0, 1, 1}};
    RasterOptions options;
    options.width = options.height = 40;
    options.viewProjection = straightOn();
    options.lightDirection = {0, 0, 1};  // straight onto the faces seen: full light
    options.supersample = 4;
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        auto px = rasterizeBoxes(
            nearFirst ? std::vector{nearRed, farBlue} : std::vector{farBlue, nearRed}, options);
        ASSERT_EQ(px.size(), 40u * 40u * 4u);
        // World x -1.55..0.45 is red, 0.5..1.5 blue; pixels are 0.1 wide, x = -2 at the left.
        Pixel overlap = pixelAt(px, 40, 22, 20), blue = pixelAt(px, 40, 32, 20);
        Pixel corner = pixelAt(px, 40, 1, 1), edge = pixelAt(px, 40, 4, 20);
        EXPECT_EQ(overlap.r, 255);
        EXPECT_EQ(overlap.b, 0);
        EXPECT_EQ(blue.b, 255);
        EXPECT_EQ(blue.r, 0);
        EXPECT_EQ(corner.a, 0);
        // The red box's left side runs through the middle of pixel 4: half covered, still red.
        EXPECT_NEAR(edge.a, 128, 1);
        EXPECT_EQ(edge.r, 255);
    }
}

TEST(BoxRasterTest, NothingToDrawOnANonPositiveSize) {
    RasterOptions options;
    options.width = 0;
    EXPECT_TRUE(rasterizeBoxes({{Mat4{}, {1, 1, 1, 1}}}, options).empty());
}

// How a picture's opaque pixels lie: their bounds and the average colour.
struct Coverage {
    int minX = 1 << 20, minY = 1 << 20, maxX = -1, maxY = -1;
    long opaque = 0;
    double r = 0, g = 0, b = 0;
};

Coverage coverage(const std::vector<uint8_t>& px, int w, int h) {
    Coverage c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = pixelAt(px, w, x, y);
            if (p.a == 0) continue;
            c.minX = std::min(c.minX, x);
            c.maxX = std::max(c.maxX, x);
            c.minY = std::min(c.minY, y);
            c.maxY = std::max(c.maxY, y);
            if (p.a < 255) continue;
            ++c.opaque;
            c.r += p.r;
            c.g += p.g;
            c.b += p.b;
        }
    if (c.opaque) c.r /= double(c.opaque), c.g /= double(c.opaque), c.b /= double(c.opaque);
    return c;
}

class ModelPictureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ModelPictureTest, TheModelFillsThePictureWithAClearMargin) {
    EngineFixture f;
    constexpr int w = 160, h = 100;
    auto px = renderModelImage(f.engine, GetParam(), w, h);
    ASSERT_EQ(px.size(), std::size_t(w * h * 4));
    Coverage c = coverage(px, w, h);
    // Framed whole, a little inside every side...
    EXPECT_GE(c.minX, 3);
    EXPECT_GE(c.minY, 3);
    EXPECT_LE(c.maxX, w - 4);
    EXPECT_LE(c.maxY, h - 4);
    // ...and as large as fits: across nearly all of one side.
    EXPECT_TRUE(c.maxX - c.minX > w * 85 / 100 || c.maxY - c.minY > h * 85 / 100)
        << c.minX << ".." << c.maxX << " x " << c.minY << ".." << c.maxY;
    EXPECT_GT(c.opaque, w * h / 5);
}

INSTANTIATE_TEST_SUITE_P(EveryModel, ModelPictureTest, ::testing::ValuesIn(allIdColors()));

TEST(ModelPicturesTest, EachColourOfAModelShowsInItsPicture) {
    EngineFixture f;
    Coverage red = coverage(renderModelImage(f.engine, "LF0R", 160, 100), 160, 100);
    Coverage blue = coverage(renderModelImage(f.engine, "LF0B", 160, 100), 160, 100);
    EXPECT_GT(red.r - red.b, 20);
    EXPECT_GT(blue.b - blue.r, 20);
    // The same model: the same outline.
    EXPECT_EQ(red.minX, blue.minX);
    EXPECT_EQ(red.maxY, blue.maxY);
}

TEST(ModelPicturesTest, UnknownModelsAndEmptySizesGiveNoPicture) {
    EngineFixture f;
    for (const char* id : {"", "LF0", "LF0Q", "XX9", "WF0R"})
        EXPECT_TRUE(renderModelImage(f.engine, id, 32, 32).empty()) << id;
    EXPECT_TRUE(renderModelImage(f.engine, "LF0R", 0, 32).empty());
    EXPECT_TRUE(renderModelImage(f.engine, "LF0R", 32, -1).empty());
    EXPECT_EQ(modelPicture(f.engine, "XX9"), nullptr);
}

TEST(ModelPicturesTest, APictureIsDrawnOnceAndKeptAcrossScenes) {
    EngineFixture f;
    PicturePtr first = modelPicture(f.engine, "WF0");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->width, kModelPictureWidth);
    EXPECT_EQ(first->height, kModelPictureHeight);
    f.loadScene("Elsewhere", [](Engine&, Scene&) {});
    EXPECT_EQ(modelPicture(f.engine, "WF0"), first);
    EXPECT_NE(modelPicture(f.engine, "WF1R"), first);
}

// The build draws the pictures the depot and the shop show: they are the ones the game would draw.
TEST(ModelPicturesTest, TheBuildsPicturesAreTheDrawnOnes) {
    EngineFixture f;
    const std::string dir = std::string(RAILSTOP_BUILD_DIR) + "/data/";
    for (const std::string& id : allIdColors()) {
        auto built = readPng(dir + modelPictureFile(id));
        ASSERT_TRUE(built) << id;
        EXPECT_EQ(built->width, kModelPictureWidth);
        EXPECT_EQ(built->height, kModelPictureHeight);
        EXPECT_TRUE(built->rgba ==
                    renderModelImage(f.engine, id, kModelPictureWidth, kModelPictureHeight))
            << id << " differs from its drawing";
    }
}

// Pictures read from a data directory: a good file is taken as it is, and anything else is drawn,
// with one warning for the files that are there but unusable.
TEST(ModelPicturesTest, PicturesComeFromTheDataFilesAndAreDrawnWhenUnusable) {
    namespace fs = std::filesystem;
    const std::string dir = testing::freshDirectory("pictures");
    fs::create_directories(fs::path(dir) / "models");
    // A picture no drawing would give, to see that the file is what is shown.
    std::vector<uint8_t> plain(std::size_t(kModelPictureWidth * kModelPictureHeight * 4), 200);
    ASSERT_EQ(writePng(dir + "/" + modelPictureFile("WF0"), kModelPictureWidth, kModelPictureHeight,
                       plain),
              "");
    std::vector<uint8_t> small(16 * 16 * 4, 50);
    ASSERT_EQ(writePng(dir + "/" + modelPictureFile("LF0R"), 16, 16, small), "");
    std::ofstream(dir + "/" + modelPictureFile("LF0B")) << "not a picture";

    EngineFixture f;
    addModelPictureMaker(f.engine, DataFiles({dir}));
    PicturePtr read = modelPicture(f.engine, "WF0");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->rgba == plain);
    for (const char* id : {"LF0R", "LF0B", "WF1R"}) {
        SCOPED_TRACE(id);
        PicturePtr drawn = modelPicture(f.engine, id);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->rgba ==
                    renderModelImage(f.engine, id, kModelPictureWidth, kModelPictureHeight));
    }
    auto unusable = std::count_if(f.capture.lines.begin(), f.capture.lines.end(), [](auto& line) {
        return line.first == LogLevel::Warning &&
               line.second.find("is unusable") != std::string::npos;
    });
    EXPECT_EQ(unusable, 1);
    EXPECT_EQ(modelPicture(f.engine, "XX9"), nullptr);
}

}  // namespace
}  // namespace rs
