// Sound sources: a clip, play and stop, looping, a volume held within 0 to 1.
#pragma once

#include "platform/audio_backend.h"
#include "platform/component.h"

namespace rs {

class AudioSource : public ComponentOf<AudioSource> {
public:
    static constexpr std::string_view kTypeName = "AudioSource";

    AudioSource() = default;
    AudioSource(const AudioSource& other);

    ClipId clip = ClipId::None;
    bool loop = false;
    bool playOnAwake = false;

    float volume() const { return volume_; }
    void setVolume(float volume);
    void play();
    void stop();
    // Playing by game time: a one-shot for its clip's length, a loop until stopped.
    bool isPlaying() const;

    void awake() override;
    void enabledChanged(bool active) override;
    void destroyed() override { stop(); }
    void fields(FieldVisitor& v) override;

private:
    float volume_ = 1;
    bool playing_ = false;
    double startedAt_ = 0;
    int voice_ = 0;
};

}  // namespace rs
