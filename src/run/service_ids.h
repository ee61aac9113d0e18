// Identifiers the game uses with its outside services; the defaults stand until settings say else.
#pragma once

namespace rs {

inline constexpr const char* kDefaultLeaderboardId = "CgkIrailstop-best-score";

}  // namespace rs
