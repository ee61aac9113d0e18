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

std::string fixedDecimal(float value) {
    // printf and strtof read the locale only when the program sets one, which the game never does.
    constexpr int kMostDigits = 9;  // enough for any float to read back the same
    char buffer[64];
    for (int digits = 0; digits <= kMostDigits; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*f", digits, double(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace rs
