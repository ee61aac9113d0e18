// Opens a web page in the player's browser, and only ever an https one.
#pragma once

#include <string>

namespace rs {

class Log;

// Starts `xdg-open url` directly, without a shell; with `headless` only logs the address.
// Anything that is not an https address is refused with a warning. Returns whether the browser
// was asked (or, headless, would have been).
bool openUrl(const std::string& url, Log& log, bool headless = false);

}  // namespace rs
