// The settings panel's sound switch and its check mark.
#pragma once

#include "platform/component.h"

namespace rs {

class ButtonSoundOnOff : public ComponentOf<ButtonSoundOnOff> {
public:
    static constexpr std::string_view kTypeName = "ButtonSoundOnOff";

    Ref<Object> Sound;  // press sound template
    Ref<Object> Tick;   // shown while the sound is on

    void start() override;
    void press() override;
    void click() override;
    void fields(FieldVisitor& v) override;
};

}  // namespace rs
