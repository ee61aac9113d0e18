// Screenshots written as PNG and BMP read back to the same pixels.
#include "platform/image_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

namespace rs {
namespace {

// Writes pseudo-random pictures with the PNG and BMP writers and takes the files apart with small
// decoders kept here, so the writers are not checked against themselves. For PNG, decodePng walks
// the chunks and joins the IDAT data, inflateStored unpacks it, and the slow checksums confirm
// each layer. BMP fields and pixels are compared at fixed offsets. The production checksums are
// also run against published values and against the slow versions.
std::vector<uint8_t> testPixels(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    uint32_t state = 12345u + uint32_t(w) * 31u + uint32_t(h);
    for (uint8_t& b : rgba) {
        state = state * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of a generator modulo a power of two repeat
        // after short cycles.
        b = uint8_t(state >> 24);
    }
    return rgba;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Most significant byte first, as PNG stores its numbers: 00 00 01 02 reads as 258. The caller
// must make sure that four bytes exist at the offset.
uint32_t bigEndian32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Reads from the last byte down, so the byte at the lowest offset ends up least significant: 36 00
// 00 00 in hex gives 54. The width of 2 or 4 bytes serves both deflate lengths and BMP fields.
uint32_t littleEndian(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + size_t(i)];
    return v;
}

// Bit by bit, independent of the writer's table.
uint32_t slowCrc32(const uint8_t* data, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // The reflected form of the polynomial: the lowest bit leaves first, and when it was set
        // the polynomial is folded into the rest.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ ((c & 1) ? 0xEDB88320u : 0);
    }
    return ~c;
}

// Reducing after every byte keeps both sums below 65521, so they cannot overflow for input of any
// length. One 0xFF byte makes both sums 256, giving 0x01000100.
uint32_t slowAdler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t v : data) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

struct DecodedPng {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

// Inflates a zlib stream made of stored blocks only; anything else fails the test.
std::optional<std::vector<uint8_t>> inflateStored(const std::vector<uint8_t>& z) {
    EXPECT_GE(z.size(), 7u);
    // EXPECT does not stop the function, so this return keeps the header reads below inside the
    // buffer.
    if (z.size() < 7) return std::nullopt;
    EXPECT_EQ(z[0] & 0x0F, 8) << "deflate method";
    // The two header bytes, read as one big-endian number, must divide by 31: 0x7801 is 30721, or
    // 31 * 991.
    EXPECT_EQ((z[0] * 256 + z[1]) % 31, 0) << "header check bits";
    std::vector<uint8_t> out;
    size_t at = 2;
    for (bool last = false; !last;) {
        if (at + 5 > z.size()) return std::nullopt;
        last = z[at] & 1;
        // Bits 1 and 2 hold the block type, and 0 means stored. A stored block starts on a byte
        // boundary, so its header takes five whole bytes: one for the flags, two for the length
        // and two for the complement.
        if (((z[at] >> 1) & 3) != 0) return std::nullopt;
        uint32_t len = littleEndian(z, at + 1, 2), nlen = littleEndian(z, at + 3, 2);
        // The second length is the first with its 16 bits inverted, so a length of 5 is paired
        // with 0xFFFA.
        EXPECT_EQ(len ^ 0xFFFF, nlen);
        at += 5;
        if (at + len > z.size()) return std::nullopt;
        out.insert(out.end(), z.begin() + std::ptrdiff_t(at), z.begin() + std::ptrdiff_t(at + len));
        at += len;
    }
    EXPECT_EQ(at + 4, z.size()) << "nothing may follow the checksum";
    if (at + 4 > z.size()) return std::nullopt;
    // The checksum covers the unpacked bytes and is big-endian, unlike the block lengths before
    // it.
    EXPECT_EQ(bigEndian32(z, at), slowAdler32(out));
    return out;
}

// A malformed file gives nullopt, while a wrong field or checksum is recorded as a failure and
// decoding carries on.
std::optional<DecodedPng> decodePng(const std::vector<uint8_t>& file) {
    const uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        ADD_FAILURE() << "bad signature";
        return std::nullopt;
    }
    DecodedPng png;
    std::vector<uint8_t> idat;
    bool ended = false;
    for (size_t at = 8; !ended;) {
        // A chunk has 12 bytes around its data: length, type and CRC, four each. Both bounds
        // checks must pass before the type, data or CRC is read.
        if (at + 12 > file.size()) return std::nullopt;
        uint32_t len = bigEndian32(file, at);
        if (at + 12 + len > file.size()) return std::nullopt;
        std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
        // The CRC covers the type and the data but not the length field, hence len + 4 bytes
        // starting at the type.
        EXPECT_EQ(bigEndian32(file, at + 8 + len), slowCrc32(&file[at + 4], len + 4))
            << "CRC of " << type;
        const uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            EXPECT_EQ(len, 13u);
            png.width = int(bigEndian32(file, at + 8));
            png.height = int(bigEndian32(file, at + 12));
            EXPECT_EQ(data[8], 8) << "bit depth";
            EXPECT_EQ(data[9], 6) << "colour type RGBA";
            EXPECT_EQ(data[12], 0) << "no interlace";
        } else if (type == "IDAT") {
            // The IDAT chunks carry one zlib stream cut at arbitrary places, so it can be unpacked
            // only after all of them are joined.
            idat.insert(idat.end(), data, data + len);
        } else if (type == "IEND") {
            ended = true;
            EXPECT_EQ(at + 12, file.size()) << "IEND comes last";
        }
        at += 12 + len;
    }
    auto raw = inflateStored(idat);
    if (!raw) return std::nullopt;
    size_t rowBytes = size_t(png.width) * 4;
    // Each row is preceded by one filter byte: a 3 by 2 picture has 12 bytes of colour a row and
    // must unpack to 13 * 2 = 26 bytes.
    if (raw->size() != (rowBytes + 1) * size_t(png.height)) {
        ADD_FAILURE() << "scanline bytes " << raw->size();
        return std::nullopt;
    }
    for (size_t y = 0; y < size_t(png.height); ++y) {
        auto row = raw->begin() + std::ptrdiff_t(y * (rowBytes + 1));
        if (*row != 0) return std::nullopt;  // the writer uses no filters
        png.rgba.insert(png.rgba.end(), row + 1, row + 1 + std::ptrdiff_t(rowBytes));
    }
    return png;
}

// Gives each test a temporary directory named after it, so different tests running at the same
// time do not overwrite each other's files.
class ImageWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string name = "railstop_image_writer_";
        name += ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Left in, the slash would nest one directory in another, and TearDown would remove only
        // the inner one.
        std::replace(name.begin(), name.end(), '/', '_');  // parameterised names carry a slash
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string path(const char* file) const { return (dir_ / file).string(); }

    std::filesystem::path dir_;
};

struct ImageSize {
    int w, h;
};

class PngRoundTrip : public ImageWriterTest, public ::testing::WithParamInterface<ImageSize> {};

TEST_P(PngRoundTrip, DecodesToTheSamePixels) {
    auto [w, h] = GetParam();
    auto pixels = testPixels(w, h);
    ASSERT_TRUE(writePng(path("shot.png"), w, h, pixels));
    auto png = decodePng(readFile(path("shot.png")));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, w);
    EXPECT_EQ(png->height, h);
    EXPECT_TRUE(png->rgba == pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PngRoundTrip,
    ::testing::Values(ImageSize{1, 1}, ImageSize{3, 2},
                      // a row of 65537 bytes spans two stored blocks
                      ImageSize{16384, 2},
                      // blocks end mid-row, and the data spans several IDAT chunks
                      ImageSize{540, 960}),
    [](const ::testing::TestParamInfo<ImageSize>& size) {
        // This becomes part of the test name, which GoogleTest limits to letters, digits and
        // underscores, so the sides are joined by a plain x.
        return std::to_string(size.param.w) + "x" + std::to_string(size.param.h);
    });

TEST_F(ImageWriterTest, BmpStoresBottomUpBgrRowsPaddedToFourBytes) {
    const int w = 3, h = 2;
    auto pixels = testPixels(w, h);
    ASSERT_TRUE(writeBmp(path("shot.bmp"), w, h, pixels));
    auto file = readFile(path("shot.bmp"));
    const size_t rowBytes = 12;  // 9 bytes of colour, padded
    ASSERT_EQ(file.size(), 54 + rowBytes * h);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(littleEndian(file, 2, 4), file.size());
    EXPECT_EQ(littleEndian(file, 10, 4), 54u);
    EXPECT_EQ(littleEndian(file, 18, 4), uint32_t(w));
    // A positive height is what marks the rows as stored bottom-up.
    EXPECT_EQ(littleEndian(file, 22, 4), uint32_t(h));
    EXPECT_EQ(littleEndian(file, 28, 2), 24u);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            size_t src = (size_t(y) * w + size_t(x)) * 4;
            // The top row of the picture is the last in the file: with h = 2, pixel (0, 0) is at
            // 54 + 12 = 66 and pixel (2, 1) at 54 + 6 = 60. The fourth source byte, alpha, has no
            // place in the file.
            size_t dst = 54 + size_t(h - 1 - y) * rowBytes + size_t(x) * 3;
            EXPECT_EQ(file[dst + 0], pixels[src + 2]) << x << "," << y;
            EXPECT_EQ(file[dst + 1], pixels[src + 1]) << x << "," << y;
            EXPECT_EQ(file[dst + 2], pixels[src + 0]) << x << "," << y;
        }
}

TEST_F(ImageWriterTest, RefusesPixelsThatDoNotMatchTheSize) {
    using Writer = bool (*)(const std::string&, int, int, const std::vector<uint8_t>&);
    for (Writer write : {Writer(&writePng), Writer(&writeBmp)}) {
        EXPECT_FALSE(write(path("a"), 2, 2, testPixels(2, 1)));
        // Zero pixels need zero bytes, so the buffer matches here and the zero side alone must
        // cause the refusal.
        EXPECT_FALSE(write(path("b"), 0, 1, {}));
        // Two negative sides multiply to a positive 4, so a check of the product's sign alone
        // would miss them.
        EXPECT_FALSE(write(path("c"), -1, -4, testPixels(1, 1)));
        // The picture is valid here; the refusal has to come from the file that cannot be opened.
        EXPECT_FALSE(write(path("no/such/dir/d"), 1, 1, testPixels(1, 1)));
    }
    EXPECT_FALSE(std::filesystem::exists(path("a")));
}

TEST(Checksums, MatchKnownValuesAndChain) {
    std::string_view check = "123456789";
    std::span bytes(reinterpret_cast<const uint8_t*>(check.data()), check.size());
    EXPECT_EQ(crc32(bytes), 0xCBF43926u);
    // The second argument is the checksum of the bytes so far, so 4 bytes followed by the other 5
    // must equal one pass over all 9.
    EXPECT_EQ(crc32(bytes.subspan(4), crc32(bytes.first(4))), 0xCBF43926u);
    EXPECT_EQ(crc32({}), 0u);
    EXPECT_EQ(adler32({}), 1u);
    std::string_view wiki = "Wikipedia";
    EXPECT_EQ(adler32({reinterpret_cast<const uint8_t*>(wiki.data()), wiki.size()}), 0x11E60398u);
}

TEST(Checksums, AdlerStaysExactOverLongRunsOfHighBytes) {
    // All-0xFF input makes the sums grow fastest, so a late modulo would overflow.
    for (size_t n : {5551u, 5552u, 5553u, 200000u}) {
        std::vector<uint8_t> data(n, 0xFF);
        EXPECT_EQ(adler32(data), slowAdler32(data)) << n;
        EXPECT_EQ(adler32(std::span(data).subspan(n / 2), adler32(std::span(data).first(n / 2))),
                  slowAdler32(data))
            << n;
    }
}

}  // namespace
}  // namespace rs
