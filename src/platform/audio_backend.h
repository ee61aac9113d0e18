// Where sound sources send their voices: a device in the window, nothing when headless or muted.
#pragma once

#include <memory>
#include <string_view>

namespace rs {

// The synthesized clips the game can play.
enum class ClipId {
    None,
    RunningRumble,
    BrakeHiss,
    Horn,
    Coin,
    Click,
    Error,
    Purchase,
    LevelUp,
    Lose
};

std::string_view clipName(ClipId clip);
ClipId clipByName(std::string_view name);
// Length of a clip in seconds (so one-shot sound objects know when to remove themselves).
float clipLength(ClipId clip);

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Returns a voice id > 0, or 0 when nothing plays.
    virtual int play(ClipId clip, float volume, bool loop) = 0;
    virtual void setVolume(int voice, float volume) = 0;
    virtual void stop(int voice) = 0;
    virtual bool isPlaying(int voice) const = 0;
    // The game is paused (window minimised): voices hold their place.
    virtual void setPaused(bool paused) = 0;
};

// Plays nothing: headless runs and muted windows. Sources keep their own playing state by game
// time.
class SilentAudio final : public AudioBackend {
public:
    int play(ClipId, float, bool) override { return 0; }
    void setVolume(int, float) override {}
    void stop(int) override {}
    bool isPlaying(int) const override { return false; }
    void setPaused(bool) override {}
};

}  // namespace rs
