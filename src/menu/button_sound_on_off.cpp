// The sound switch.
#include "menu/button_sound_on_off.h"

#include "core/player_state.h"
#include "menu/sound_button.h"
#include "platform/engine.h"
#include "platform/object.h"

namespace rs {

void ButtonSoundOnOff::start() {
    if (Tick) Tick->setActive(soundOn(engine().store()));
}

void ButtonSoundOnOff::press() {
    // Only heard when switching off: a switched-off game stays silent.
    playOneShot(engine(), Sound);
}

void ButtonSoundOnOff::click() {
    bool wasOn = soundOn(engine().store());
    if (Tick) Tick->setActive(!wasOn);
    engine().store().setString(keys::kSound, wasOn ? "Off" : "On");
}

void ButtonSoundOnOff::fields(FieldVisitor& v) {
    v.field("Sound", Sound);
    v.field("Tick", Tick);
}

}  // namespace rs
