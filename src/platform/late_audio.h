// A sound device that is opened once the game has shown its first frame, which need not wait for
// it.
#pragma once

#include <map>
#include <memory>

#include "platform/audio_backend.h"

namespace rs {

// Stands in for a device until one is handed over. Loops asked for before then are kept and
// start on the device when it comes; a one-shot clip asked for before then is not heard (it
// would come late, and the device comes within a frame or two). The game's voice ids stay valid
// across the hand-over.
class LateAudio final : public AudioBackend {
public:
    // From now on voices play on `device`; later calls do nothing.
    void attach(std::unique_ptr<AudioBackend> device);
    bool attached() const { return device_ != nullptr; }

    int play(ClipId clip, float volume, bool loop) override;
    void setVolume(int voice, float volume) override;
    void stop(int voice) override;
    bool isPlaying(int voice) const override;
    void setPaused(bool paused) override;

private:
    struct Loop {
        ClipId clip;
        float volume;
        int deviceVoice = 0;  // once the device has come; 0 when it plays nothing
    };
    // The device's voice behind one of our ids (0: none).
    int deviceVoice(int voice) const;

    std::unique_ptr<AudioBackend> device_;
    std::map<int, Loop> early_;  // loops asked for before the device came, by our id
    int nextVoice_ = 1;
    int firstDeviceId_ = 0;  // our ids from here on are the device's, shifted by this much
    bool paused_ = false;
};

}  // namespace rs
