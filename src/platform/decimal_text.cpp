// Decimal text through the C++ streams and printf's family, both held to the classic locale.
#include "platform/decimal_text.h"

#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>

namespace rs {

std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty() || text.front() == '+') return std::nullopt;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    in >> std::noskipws;
    double value = 0;
    in >> value;
    if (in.fail() || in.peek() != std::istringstream::traits_type::eof()) return std::nullopt;
    return value;
}

namespace {

// The first of printf's `format` at 0 to 9 digits (enough for any float) that reads back as
// `value`. printf and strtof read the locale only when the program sets one, which the game never
// does.
std::string fewestDigits(const char* format, int fewest, float value) {
    constexpr int kMostDigits = 9;
    char buffer[64];
    for (int digits = fewest; digits <= kMostDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, format, digits, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace

std::string fixedDecimal(float value) {
    return fewestDigits("%.*f", 0, value);
}

std::string shortestDecimal(float value) {
    return fewestDigits("%.*g", 1, value);
}

}  // namespace rs
