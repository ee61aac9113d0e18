// Voices kept until the sound device is there.
#include "platform/late_audio.h"

namespace rs {

// Gives out voice ids before and after a device exists and translates them for it. Until attach(),
// play() files loops in early_ under ids counted from 1; attach() starts them and fixes
// firstDeviceId_ at the next unused id. Later device voices go out shifted up by that amount, so
// they cannot collide with the early ids.
void LateAudio::attach(std::unique_ptr<AudioBackend> device) {
    if (!device || device_) return;
    device_ = std::move(device);
    firstDeviceId_ = nextVoice_;
    device_->setPaused(paused_);
    for (auto& [id, loop] : early_) loop.deviceVoice = device_->play(loop.clip, loop.volume, true);
}

int LateAudio::deviceVoice(int voice) const {
    if (!device_) return 0;
    if (voice >= firstDeviceId_) return voice - firstDeviceId_;
    auto it = early_.find(voice);
    return it == early_.end() ? 0 : it->second.deviceVoice;
}

int LateAudio::play(ClipId clip, float volume, bool loop) {
    if (device_) {
        int voice = device_->play(clip, volume, loop);
        // With loops 1 and 2 kept, firstDeviceId_ is 3: device voice 1 goes out as 4, and
        // deviceVoice(4) gives 1 again.
        return voice > 0 ? voice + firstDeviceId_ : 0;
    }
    if (!loop) return 0;
    int id = nextVoice_++;
    early_[id] = {clip, volume};
    return id;
}

void LateAudio::setVolume(int voice, float volume) {
    if (auto it = early_.find(voice); it != early_.end()) it->second.volume = volume;
    if (int v = deviceVoice(voice)) device_->setVolume(v, volume);
}

void LateAudio::stop(int voice) {
    if (int v = deviceVoice(voice)) device_->stop(v);
    early_.erase(voice);
}

bool LateAudio::isPlaying(int voice) const {
    if (!device_) return early_.count(voice) > 0;
    int v = deviceVoice(voice);
    return v && device_->isPlaying(v);
}

void LateAudio::setPaused(bool paused) {
    paused_ = paused;
    if (device_) device_->setPaused(paused);
}

}  // namespace rs
