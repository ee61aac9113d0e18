// The game-over panel: continue for coins or a video, or leave for the menu.
#pragma once

#include "platform/component.h"

namespace rs {

class ContinuationGame : public ComponentOf<ContinuationGame> {
public:
    static constexpr std::string_view kTypeName = "ContinuationGame";
    // True once the lost run is being left for the menu.
    static inline bool activeButtons = false;
};

}  // namespace rs
