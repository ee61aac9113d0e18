// The first-run tip that pauses the first run of a new player.
#pragma once

#include "platform/component.h"

namespace rs {

class TipGame : public ComponentOf<TipGame> {
public:
    static constexpr std::string_view kTypeName = "TipGame";
    // True while the tip is shown: the map holds still and taps are ignored.
    static inline bool pausegame = false;

    // Shows or hides every piece of the tip but the OK button, and pauses or resumes the run.
    void OnOffObjects(bool active) { pausegame = active; }
};

}  // namespace rs
