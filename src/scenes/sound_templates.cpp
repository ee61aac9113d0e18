// One-shot sound templates.
#include "scenes/sound_templates.h"

#include <string>

#include "menu/sound_button.h"
#include "platform/audio_source.h"
#include "platform/engine.h"

namespace rs {

// Looks the template up by the clip's name and builds it only when the library has none, so repeat
// calls for a clip share one object.
Object& oneShotSoundTemplate(Engine& engine, ClipId clip, float volume) {
    std::string name = "Sound " + std::string(clipName(clip));
    // The name leaves out the volume: after a first call with 0.5, a later one with 1 gets the 0.5
    // template.
    if (Object* existing = engine.templates().get(name)) return *existing;
    Object& root = engine.templates().add(name);
    auto& source = root.addComponent<AudioSource>();
    source.clip = clip;
    source.playOnAwake = true;
    source.setVolume(volume);
    root.addComponent<SoundButton>();
    return root;
}

}  // namespace rs
