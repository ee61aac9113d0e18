// One-shot sound objects: a copy plays its clip, outlives a scene change, then removes itself.
#pragma once

#include "platform/component.h"

namespace rs {

class SoundButton : public ComponentOf<SoundButton> {
public:
    static constexpr std::string_view kTypeName = "SoundButton";
    void start() override;

private:
    Sequence removeAfterClip(double seconds);
};

// Plays a one-shot sound: a copy of `soundTemplate`, only when the sound switch is on.
// Returns the copy, or null when nothing was played.
Object* playOneShot(Engine& engine, const Ref<Object>& soundTemplate);

}  // namespace rs
