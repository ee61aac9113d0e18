// One-shot sounds.
#include "menu/sound_button.h"

#include "core/player_state.h"
#include "platform/audio_source.h"
#include "platform/engine.h"

namespace rs {

// Makes one-shot sound copies that time their own removal, so the caller of playOneShot has
// nothing to clean up.
void SoundButton::start() {
    object().surviveSceneChange();
    auto* source = object().getComponent<AudioSource>();
    // Without an audio source the wait is zero seconds, so the object is still removed.
    startSequence(removeAfterClip(source ? clipLength(source->clip) : 0.0));
}

Sequence SoundButton::removeAfterClip(double seconds) {
    co_await waitSeconds(seconds);
    object().destroy();
}

Object* playOneShot(Engine& engine, const Ref<Object>& soundTemplate) {
    if (!soundTemplate || !soundOn(engine.store())) return nullptr;
    return &engine.instantiate(*soundTemplate);
}

}  // namespace rs
