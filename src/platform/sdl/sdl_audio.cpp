// Mixes the synthesized clips into an SDL audio device, on SDL's audio thread.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/sound_clips.h"
#include "platform/threads.h"

namespace rs {
namespace {

constexpr std::size_t kClipCount = static_cast<std::size_t>(ClipId::Lose) + 1;
// Far more than the game sounds at once; if it ever runs out, the oldest voice gives way.
constexpr std::size_t kVoiceCount = 32;
// Volume changes and stops glide over this long, so they never click or zip.
constexpr float kRampSeconds = 0.015f;
// The limiter keeps the mix's peaks near this level. It hears each sample a few milliseconds
// before it goes out, so it can turn the mix down smoothly ahead of a loud moment...
constexpr float kLimiterCeiling = 0.8f;
constexpr float kLimiterLookaheadSeconds = 0.003f;
constexpr float kLimiterReleaseSeconds = 0.4f;
// ...and the soft knee rounds off the little that still overshoots.
constexpr float kSoftKnee = 0.85f;

float softKnee(float sample) {
    const float magnitude = std::abs(sample);
    if (magnitude <= kSoftKnee) return sample;
    const float room = 1.0f - kSoftKnee;
    const float bent = kSoftKnee + room * std::tanh((magnitude - kSoftKnee) / room);
    return std::copysign(bent, sample);
}

// When voices pile up the whole mix is turned down, gliding rather than squaring off peaks.
class Limiter {
public:
    // Sizes the lookahead; called when the device opens, never on the audio thread.
    void prepare(int rate, int channels) {
        const float framesPerSecond = static_cast<float>(rate);
        channels_ = static_cast<std::size_t>(channels);
        lookahead_ = static_cast<std::size_t>(kLimiterLookaheadSeconds * framesPerSecond) + 1;
        delay_.assign(lookahead_ * channels_, 0.0f);
        // The gain settles within a quarter of the lookahead, before the loud sample goes out.
        glide_ = 1.0f - std::exp(-4.0f / static_cast<float>(lookahead_));
        release_ = std::exp(-1.0f / (kLimiterReleaseSeconds * framesPerSecond));
    }

    // Takes one interleaved frame of the mix and replaces it with the limited, delayed one.
    void process(std::span<float> frame) {
        float peak = 0;
        for (float sample : frame) peak = std::max(peak, std::abs(sample));
        envelope_ = std::max(peak, envelope_ * release_);
        const float target = envelope_ > kLimiterCeiling ? kLimiterCeiling / envelope_ : 1.0f;
        gain_ += (target - gain_) * glide_;

        const std::span<float> delayed(&delay_[cursor_ * channels_], channels_);
        for (std::size_t c = 0; c < channels_; ++c) {
            const float incoming = frame[c];
            frame[c] = softKnee(delayed[c] * gain_);
            delayed[c] = incoming;
        }
        cursor_ = (cursor_ + 1) % lookahead_;
    }

private:
    std::vector<float> delay_;
    std::size_t channels_ = 0;
    std::size_t lookahead_ = 1;
    std::size_t cursor_ = 0;
    float envelope_ = 0;
    float gain_ = 1.0f;
    float glide_ = 1.0f;
    float release_ = 0;
};

float clampVolume(float volume) {
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float approach(float current, float target, float step) {
    if (current < target) return std::min(current + step, target);
    return std::max(current - step, target);
}

bool isClip(ClipId clip) {
    const auto index = static_cast<std::size_t>(clip);
    return clip != ClipId::None && index < kClipCount;
}

struct Voice {
    int id = 0;  // 0 once stopped: the slot keeps sounding until its fade-out ends
    ClipId clip = ClipId::None;
    std::size_t position = 0;
    float gain = 0;
    float targetGain = 0;
    bool loop = false;
    bool sounding = false;
    std::uint64_t started = 0;  // play order, so the oldest voice is the one that gives way

    // Lower gives way first when every slot is busy: a fading voice, then a one-shot, then a loop.
    int keepPriority() const { return id == 0 ? 0 : (loop ? 2 : 1); }
};

// Only a voice still sounding under its id counts: a stopped or finished one is gone.
template <typename Voices>
auto* findIn(Voices& voices, int id) {
    decltype(&voices[0]) found = nullptr;
    if (id <= 0) return found;
    for (auto& voice : voices) {
        if (voice.sounding && voice.id == id) return &voice;
    }
    return found;
}

// Holds SDL's device lock for a scope; SDL runs the callback under the same lock.
class DeviceLock {
public:
    explicit DeviceLock(SDL_AudioDeviceID device) : device_(device) {
        SDL_LockAudioDevice(device_);
    }
    ~DeviceLock() { SDL_UnlockAudioDevice(device_); }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

// SDL's ALSA driver watches for new devices on a thread of its own that looks at a stop flag
// every tenth of a second and, once told to stop, lists the devices one last time; shutting the
// subsystem down waits for all that: about 100 ms of a closing game, for nothing, since no
// device is open by then. So with ALSA the subsystem is left to end with the process. That is
// safe: the watcher only sleeps or lists devices, and nothing that runs at the end of the process
// takes away what it uses (ALSA's library cleans up only shared-memory areas then, SDL nothing).
bool shutdownOnlyWaitsForADeviceWatcher() {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver != nullptr && std::string_view(driver) == "alsa";
}

// One reference on SDL's audio subsystem, dropped when the owner goes.
class AudioSubsystem {
public:
    AudioSubsystem() : up_(SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {}
    ~AudioSubsystem() {
        if (up_ && !shutdownOnlyWaitsForADeviceWatcher()) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioSubsystem(AudioSubsystem&& other) noexcept : up_(other.up_) { other.up_ = false; }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(AudioSubsystem&&) = delete;

    bool up() const { return up_; }

private:
    bool up_;
};

class SdlAudio final : public AudioBackend {
public:
    SdlAudio() = default;
    ~SdlAudio() override {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (synthesis_.joinable()) synthesis_.join();
    }
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // False (with SDL's error set) when the subsystem or the device could not be opened.
    bool open() {
        if (!subsystem_.up() || !openDevice()) return false;
        startSynthesis();
        rampStep_ = 1.0f / (kRampSeconds * static_cast<float>(rate_));
        limiter_.prepare(rate_, channels_);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    int rate() const { return rate_; }
    int channels() const { return channels_; }

    int play(ClipId clip, float volume, bool loop) override {
        if (!isClip(clip)) return 0;
        DeviceLock lock(device_);
        Voice& voice = voiceToReuse();
        const float gain = clampVolume(volume);
        // One-shots fade in by themselves; a loop may start anywhere, so it ramps up.
        voice = Voice{.id = takeVoiceId(),
                      .clip = clip,
                      .gain = loop ? 0.0f : gain,
                      .targetGain = gain,
                      .loop = loop,
                      .sounding = true,
                      .started = ++playCount_};
        return voice.id;
    }

    void setVolume(int voice, float volume) override {
        DeviceLock lock(device_);
        if (Voice* found = findVoice(voice)) found->targetGain = clampVolume(volume);
    }

    void stop(int voice) override {
        DeviceLock lock(device_);
        if (Voice* found = findVoice(voice)) {
            found->id = 0;
            found->targetGain = 0;
        }
    }

    bool isPlaying(int voice) const override {
        DeviceLock lock(device_);
        return findVoice(voice) != nullptr;
    }

    void setPaused(bool paused) override { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

    // The subsystem stays up with whoever takes it: after a failed open its shutdown may wait for
    // SDL's device watcher (see AudioSubsystem), which start-up should not spend.
    AudioSubsystem takeSubsystem() { return std::move(subsystem_); }

private:
    // The clips are made on a thread of their own (a few tens of milliseconds) while the window
    // opens and the first scene is built; until they are ready the device plays silence, and
    // voices started meanwhile begin once they are.
    void startSynthesis() {
        if constexpr (!kHaveThreads) {
            synthesizeAll();
            return;
        }
        try {
            synthesis_ = std::thread([this] { synthesizeAll(); });
        } catch (const std::system_error&) {
            synthesizeAll();
        }
    }

    void synthesizeAll() {
        for (std::size_t i = 1; i < kClipCount; ++i)
            clips_[i] = synthesizeClip(static_cast<ClipId>(i), rate_);
        clipsReady_.store(true, std::memory_order_release);
    }

    // Tries the device's own rate first (no resampling); if it is an odd one, asks SDL to
    // convert from 48 kHz instead.
    bool openDevice() {
        if (openDeviceWith(SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) &&
            (rate_ == 44100 || rate_ == 48000)) {
            return true;
        }
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        return openDeviceWith(0);
    }

    bool openDeviceWith(int allowedChanges) {
        SDL_AudioSpec wanted{};
        wanted.freq = 48000;
        wanted.format = AUDIO_F32SYS;
        wanted.channels = 2;
        wanted.samples = 1024;
        wanted.callback = &SdlAudio::fillCallback;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, allowedChanges);
        rate_ = obtained.freq;
        channels_ = obtained.channels;
        return device_ != 0;
    }

    static void fillCallback(void* self, Uint8* stream, int bytes) {
        auto* samples = reinterpret_cast<float*>(stream);
        const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
        static_cast<SdlAudio*>(self)->mix(std::span<float>(samples, count));
    }

    // Runs on the audio thread with the device locked: no allocation, no waiting.
    void mix(std::span<float> out) {
        std::fill(out.begin(), out.end(), 0.0f);
        if (!clipsReady_.load(std::memory_order_acquire)) return;
        for (Voice& voice : voices_) {
            if (voice.sounding) mixVoice(voice, out);
        }
        limit(out);
    }

    void limit(std::span<float> out) {
        const auto channels = static_cast<std::size_t>(channels_);
        for (std::size_t frame = 0; frame + channels <= out.size(); frame += channels) {
            limiter_.process(out.subspan(frame, channels));
        }
    }

    void mixVoice(Voice& voice, std::span<float> out) {
        const std::vector<float>& clip = clips_[static_cast<std::size_t>(voice.clip)];
        const auto channels = static_cast<std::size_t>(channels_);
        for (std::size_t frame = 0; frame + channels <= out.size(); frame += channels) {
            if (voice.position >= clip.size()) {
                if (!voice.loop || clip.empty()) {
                    voice.sounding = false;
                    return;
                }
                voice.position = 0;
            }
            voice.gain = approach(voice.gain, voice.targetGain, rampStep_);
            if (voice.id == 0 && voice.gain == 0.0f) {
                voice.sounding = false;
                return;
            }
            const float sample = clip[voice.position++] * voice.gain;
            for (std::size_t c = 0; c < channels; ++c) out[frame + c] += sample;
        }
    }

    Voice* findVoice(int id) { return findIn(voices_, id); }
    const Voice* findVoice(int id) const { return findIn(voices_, id); }

    Voice& voiceToReuse() {
        for (Voice& voice : voices_) {
            if (!voice.sounding) return voice;
        }
        return *std::min_element(voices_.begin(), voices_.end(),
                                 [](const Voice& a, const Voice& b) {
                                     if (a.keepPriority() != b.keepPriority())
                                         return a.keepPriority() < b.keepPriority();
                                     return a.started < b.started;
                                 });
    }

    int takeVoiceId() {
        const int id = nextVoiceId_;
        nextVoiceId_ = nextVoiceId_ == INT_MAX ? 1 : nextVoiceId_ + 1;
        return id;
    }

    AudioSubsystem subsystem_;  // first member: released after the device is closed
    SDL_AudioDeviceID device_ = 0;
    int rate_ = 0;
    int channels_ = 0;
    float rampStep_ = 0;
    std::array<std::vector<float>, kClipCount> clips_;  // written by synthesis_ until ready
    std::atomic<bool> clipsReady_{false};
    std::thread synthesis_;
    std::array<Voice, kVoiceCount> voices_{};
    Limiter limiter_;  // audio thread only
    int nextVoiceId_ = 1;
    std::uint64_t playCount_ = 0;
};

// Silence for a game with no sound device, holding SDL's audio until the game ends.
class Unavailable final : public AudioBackend {
public:
    explicit Unavailable(AudioSubsystem subsystem) : subsystem_(std::move(subsystem)) {}
    int play(ClipId, float, bool) override { return 0; }
    void setVolume(int, float) override {}
    void stop(int) override {}
    bool isPlaying(int) const override { return false; }
    void setPaused(bool) override {}

private:
    AudioSubsystem subsystem_;
};

std::string currentError() {
    const char* error = SDL_GetError();
    return error != nullptr && *error != '\0' ? error : "no output device";
}

}  // namespace

std::unique_ptr<AudioBackend> openSdlAudio(Log& log) {
    auto audio = std::make_unique<SdlAudio>();
    if (!audio->open()) {
        const std::string why = currentError();
        auto silence = std::make_unique<Unavailable>(audio->takeSubsystem());
        audio.reset();
        log.warning("Audio unavailable: " + why);
        return silence;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    log.info("Audio: " + std::to_string(audio->rate()) + " Hz, " +
             std::to_string(audio->channels()) + " channels (" + (driver ? driver : "?") + ")");
    return audio;
}

}  // namespace rs
