// Keeps the train's sound object on while sound is enabled and the train has its lead element.
#pragma once

#include "platform/component.h"

namespace rs {

class MoveTrain;

class ControllerSounds : public ComponentOf<ControllerSounds> {
public:
    static constexpr std::string_view kTypeName = "ControllerSounds";
    Ref<Object> _audio;

    void start() override;
    void update() override;
    void fields(FieldVisitor& v) override {
        v.field("_audio", _audio);
        v.field("MoveTrainScript", MoveTrainScript);
    }

private:
    Ref<MoveTrain> MoveTrainScript;
};

}  // namespace rs
