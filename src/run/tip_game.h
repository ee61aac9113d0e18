// The first-run tip that pauses the first run of a new player until they dismiss it.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

class TransitionBetweenScenes;

class TipGame : public ComponentOf<TipGame> {
public:
    static constexpr std::string_view kTypeName = "TipGame";
    static constexpr std::string_view CONDITION = "Show";

    // True from the start of a new player's first run until the tip is dismissed: the map holds
    // still and taps are ignored.
    static inline bool pausegame = false;

    Ref<TransitionBetweenScenes> TransitionBetweenScenesScript;
    Ref<Object> ButtonOk;

    void awake() override;
    void update() override;
    // Shows or hides every piece of the tip but the OK button, and pauses or resumes the run.
    void OnOffObjects(bool active);

    void fields(FieldVisitor& v) override;

private:
    bool shown() const;
    std::vector<Ref<Object>> objectschildren;
    float timeend = 0;
    bool waiting_ = false;  // the run is held for a tip that shows once the fade-in is over
};

}  // namespace rs
