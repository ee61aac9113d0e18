// The player's train object "Trains": its elements in slot order, built from the saved train.
#pragma once

#include <vector>

#include "platform/component.h"

namespace rs {

class ControllerLW;

class MoveTrain : public ComponentOf<MoveTrain> {
public:
    static constexpr std::string_view kTypeName = "MoveTrain";

    // The built elements: 0 is the locomotive of the slot "Locomotive", then the two wagons.
    std::vector<Ref<Object>> createTrain;
    // The player has pressed Play.
    static inline bool PlayerInputPlay = false;

    // The lead element's model, or null when the train has none.
    ControllerLW* leadElement() const;

    void fields(FieldVisitor& v) override { v.field("createTrain", createTrain); }
};

}  // namespace rs
