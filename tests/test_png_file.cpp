// PNG files written through libpng: they read back to the same pixels, compress, and fail cleanly.
#include "platform/png_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scratch.h"

namespace rs {
namespace {

// The bytes depend on nothing but the size, so a failure repeats exactly. Alpha is noise as well,
// which makes partly transparent pixels part of the round trip.
std::vector<uint8_t> noisePixels(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    uint32_t state = 12345u + uint32_t(w) * 31u + uint32_t(h);
    for (uint8_t& b : rgba) {
        state = state * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat after very few
        // steps.
        b = uint8_t(state >> 24);
    }
    return rgba;
}

class PngFileTest : public ::testing::Test {
protected:
    std::string path(const char* file) const { return dir_ + "/" + file; }
    std::string dir_ = testing::freshDirectory("png");
};

struct ImageSize {
    int w, h;
};

// The parameter comes through WithParamInterface because PngFileTest already derives from
// ::testing::Test. TestWithParam would bring that base in a second time.
class PngRoundTrip : public PngFileTest, public ::testing::WithParamInterface<ImageSize> {};

TEST_P(PngRoundTrip, ReadsBackTheSamePixelsAndSize) {
    auto [w, h] = GetParam();
    auto pixels = noisePixels(w, h);
    ASSERT_EQ(writePng(path("shot.png"), w, h, pixels), "");
    std::string error;
    auto image = readPng(path("shot.png"), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, w);
    EXPECT_EQ(image->height, h);
    EXPECT_TRUE(image->rgba == pixels);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PngRoundTrip,
                         // one pixel; odd sizes whose rows are not a multiple of 8 bytes; portrait
                         ::testing::Values(ImageSize{1, 1}, ImageSize{3, 2}, ImageSize{7, 5},
                                           ImageSize{540, 960}),
                         [](const ::testing::TestParamInfo<ImageSize>& size) {
                             // GoogleTest allows just letters, digits and underscores in these
                             // names, hence "540x960" with a plain x.
                             return std::to_string(size.param.w) + "x" +
                                    std::to_string(size.param.h);
                         });

TEST_F(PngFileTest, ScreenLikeImagesAreCompressed) {
    // A sky and a band of ground, like a screen of the game: stored raw it would be 2 MB.
    const int w = 540, h = 960;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // i / 4 is the pixel and dividing by w gives its row, so rows 701 to 959 are ground.
        bool ground = i / 4 / w > 700;
        pixels[i] = ground ? 90 : 135, pixels[i + 1] = ground ? 160 : 191;
        pixels[i + 2] = ground ? 60 : 235, pixels[i + 3] = 255;
    }
    ASSERT_EQ(writePng(path("flat.png"), w, h, pixels), "");
    // The raw pixels take 540 * 960 * 4 = 2073600 bytes, so the file must stay under 41472.
    EXPECT_LT(std::filesystem::file_size(path("flat.png")), pixels.size() / 50);
}

TEST_F(PngFileTest, RefusesPixelsThatDoNotMatchTheSizeAndWritesNothing) {
    // Four pixels need 16 bytes and get 8. In the next line the empty buffer does match 0 x 1, so
    // the size itself has to be refused.
    EXPECT_NE(writePng(path("a.png"), 2, 2, noisePixels(2, 1)), "");
    EXPECT_NE(writePng(path("b.png"), 0, 1, {}), "");
    EXPECT_NE(writePng(path("c.png"), -1, -4, noisePixels(1, 1)), "");
    for (const char* name : {"a.png", "b.png", "c.png"})
        EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
}

TEST_F(PngFileTest, AMissingDirectoryIsReportedNotThrown) {
    std::string failure = writePng(path("no/such/dir/d.png"), 1, 1, noisePixels(1, 1));
    EXPECT_NE(failure, "");
}

TEST_F(PngFileTest, ReadingWhatIsNotAPngFailsWithAReason) {
    std::ofstream(path("text.png")) << "not a picture";
    for (const char* name : {"text.png", "missing.png"}) {
        // A new string for each name, so the second failure cannot pass on the first one's
        // message.
        std::string error;
        EXPECT_FALSE(readPng(path(name), &error)) << name;
        EXPECT_NE(error, "") << name;
    }
}

}  // namespace
}  // namespace rs
