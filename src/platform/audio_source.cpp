// Sound sources on the engine's audio backend.
#include "platform/audio_source.h"

#include <algorithm>

#include "platform/engine.h"

namespace rs {

// A source tracks playing by game time and holds a backend voice beside it, so isPlaying answers
// the same when the backend returns voice 0. Copies take the settings but no voice, so stopping a
// copy cannot silence the original.
AudioSource::AudioSource(const AudioSource& other)
    : ComponentOf<AudioSource>(other),
      clip(other.clip),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      volume_(other.volume_) {}

void AudioSource::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_) engine().audio().setVolume(voice_, volume_);
}

void AudioSource::play() {
    if (!isActiveAndEnabled()) return;
    // Without this, a replay would overwrite the old voice id and leave a loop that nothing could
    // stop.
    stop();
    playing_ = true;
    startedAt_ = engine().time().time;
    voice_ = engine().audio().play(clip, volume_, loop);
}

void AudioSource::stop() {
    if (voice_) engine().audio().stop(voice_);
    voice_ = 0;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    return loop || engine().time().time < startedAt_ + clipLength(clip);
}

void AudioSource::awake() {
    if (playOnAwake) play();
}

void AudioSource::enabledChanged(bool active) {
    // Deactivation ends the sound; reactivation with playOnAwake begins it afresh.
    if (!active) {
        stop();
    } else if (playOnAwake) {
        play();
    }
}

void AudioSource::fields(FieldVisitor& v) {
    bool playing = isPlaying();
    v.field("isPlaying", playing);
    v.field("volume", volume_);
    v.field("loop", loop);
}

}  // namespace rs
