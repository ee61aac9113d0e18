// Decimal numbers read and written alike by every C++ library the game is built with (not all
// of them have floating-point from_chars and to_chars) and in any locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rs {

// The whole of `text` as a decimal number ("12", "-0.5", ".5", "2e3"), as from_chars reads
// it: no leading spaces or '+'. Nothing for anything else, or for a number past double's range.
std::optional<double> parseDecimal(std::string_view text);

// `value` in plain decimal notation with the fewest digits after the point that read back as the
// same float: 0.99f is "0.99", 150.f is "150".
std::string fixedDecimal(float value);

// `value` with the fewest significant digits that read back as the same float, in plain or
// exponent notation as printf's %g chooses: 0.215f is "0.215", 1e-05f is "1e-05".
std::string shortestDecimal(float value);

}  // namespace rs
