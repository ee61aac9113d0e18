// Decimal text read and written without the C++ library's floating-point from_chars and
// to_chars: the same answers as those give, which the command line and the shop's prices show.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <optional>

#include "platform/decimal_text.h"

namespace rs {
namespace {

TEST(DecimalTextTest, ReadsWhatFromCharsReads) {
    struct Case {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"12", 12},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"5.", 5},
        {"2e3", 2000},
        {"1E-2", 0.01},
        {"0", 0},
        {"", std::nullopt},
        {"+1", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1x", std::nullopt},
        {"x", std::nullopt},
        {"1e999", std::nullopt},
        {"--1", std::nullopt},
        {"1,5", std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<double> got = parseDecimal(c.text);
        EXPECT_EQ(got.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (got && c.value) {
            EXPECT_DOUBLE_EQ(*got, *c.value) << c.text;
        }
    }
    // -0 stays negative: the command line refuses "--at -0" by its sign.
    ASSERT_TRUE(parseDecimal("-0"));
    EXPECT_TRUE(std::signbit(*parseDecimal("-0")));
}

TEST(DecimalTextTest, WritesTheFewestDigitsThatReadBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.99f, "0.99"}, {150.f, "150"},    {1.5f, "1.5"},       {0.f, "0"},        {4.99f, "4.99"},
        {0.1f, "0.1"},   {1e6f, "1000000"}, {12.345f, "12.345"}, {0.001f, "0.001"},
    };
    for (const Case& c : cases) EXPECT_EQ(fixedDecimal(c.value), c.text) << c.value;
}

TEST(DecimalTextTest, WritesTheFewestSignificantDigitsThatReadBack) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {0.215f, "0.215"}, {3.225f, "3.225"}, {1.f, "1"}, {0.1f, "0.1"},
        {12.5f, "12.5"},   {1e-05f, "1e-05"}, {0.f, "0"},
    };
    for (const Case& c : cases) EXPECT_EQ(shortestDecimal(c.value), c.text) << c.value;
}

// Where the C++ library has them, the two agree with from_chars and to_chars exactly.
#if defined(__cpp_lib_to_chars)
TEST(DecimalTextTest, AgreesWithTheLibrarysOwnConversions) {
    for (float value = 0.01f; value < 2000.f; value = value * 1.37f + 0.01f) {
        char buffer[64];
        auto [end, error] =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        ASSERT_EQ(error, std::errc{});
        std::string expected(buffer, end);
        EXPECT_EQ(fixedDecimal(value), expected);
        auto [shortEnd, shortError] = std::to_chars(buffer, buffer + sizeof buffer, value);
        ASSERT_EQ(shortError, std::errc{});
        EXPECT_EQ(shortestDecimal(value), std::string(buffer, shortEnd));
        double read = 0;
        std::from_chars(expected.data(), expected.data() + expected.size(), read);
        EXPECT_EQ(parseDecimal(expected), read) << expected;
    }
}
#endif

}  // namespace
}  // namespace rs
