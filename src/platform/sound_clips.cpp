// Synthesizes the game's sound clips from tones, struck bells and filtered noise.
#include "platform/sound_clips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>

namespace rs {
namespace {

using Samples = std::vector<float>;

constexpr float kTwoPi = 6.28318530717958647692f;

struct ClipInfo {
    ClipId id;
    std::string_view name;
    float seconds;
};

// The rumble is one bogie pass long: two joint clacks per half, so the loop keeps the rhythm.
constexpr std::array<ClipInfo, 9> kClips{{
    {ClipId::RunningRumble, "running", 1.6f},
    {ClipId::BrakeHiss, "brake", 1.5f},
    {ClipId::Horn, "horn", 1.0f},
    {ClipId::Coin, "coin", 0.4f},
    {ClipId::Click, "click", 0.08f},
    {ClipId::Error, "error", 0.3f},
    {ClipId::Purchase, "purchase", 0.6f},
    {ClipId::LevelUp, "levelup", 1.2f},
    {ClipId::Lose, "lose", 1.2f},
}};

// xorshift32 with a fixed seed per clip, so every clip is identical from run to run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9u) {}

    // Uniform in [-1, 1].
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

// Keeps phase in cycles, so a gliding or stepping pitch never jumps.
class Oscillator {
public:
    explicit Oscillator(int rate) : secondsPerSample_(1.0f / static_cast<float>(rate)) {}

    // Moves on by one sample at `frequency` Hz; returns the phase in [0, 1).
    float advance(float frequency) {
        phase_ += frequency * secondsPerSample_;
        phase_ -= std::floor(phase_);
        return phase_;
    }

private:
    float secondsPerSample_;
    float phase_ = 0;
};

// Trapezoidal state-variable band-pass: stays stable right up to Nyquist, even at low rates.
class BandPass {
public:
    float process(float input, float cutoff, float q, int rate) {
        const float nyquistSafe = 0.45f * static_cast<float>(rate);
        const float g =
            std::tan(kTwoPi * 0.5f * std::min(cutoff, nyquistSafe) / static_cast<float>(rate));
        const float k = 1.0f / q;
        const float a1 = 1.0f / (1.0f + g * (g + k));
        const float a2 = g * a1;
        const float a3 = g * a2;
        const float v3 = input - low_;
        const float band = a1 * band_ + a2 * v3;
        const float low = low_ + a2 * band_ + a3 * v3;
        band_ = 2.0f * band - band_;
        low_ = 2.0f * low - low_;
        return band;
    }

private:
    float band_ = 0, low_ = 0;
};

float secondsAt(std::size_t index, int rate) {
    return static_cast<float>(index) / static_cast<float>(rate);
}

std::size_t samplesFor(float seconds, int rate) {
    return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * rate));
}

float smoothRamp(float x) {
    x = std::clamp(x, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

// 0 outside [start, end]; rises over `attack` and falls over `release` seconds inside it.
float gate(float t, float start, float end, float attack, float release) {
    return smoothRamp((t - start) / attack) * smoothRamp((end - t) / release);
}

float wave(float cycles) {
    return std::sin(kTwoPi * cycles);
}

// A sum of harmonics on one phase; amplitudes[0] is the fundamental.
float harmonics(float phase, std::span<const float> amplitudes) {
    float sum = 0;
    for (std::size_t h = 0; h < amplitudes.size(); ++h) {
        sum += amplitudes[h] * wave(static_cast<float>(h + 1) * phase);
    }
    return sum;
}

struct BellNote {
    float start;      // seconds into the clip
    float frequency;  // Hz
    float amplitude;
    float ring;            // seconds for the note to fall to about a third
    float hold = 1000.0f;  // seconds after which the note is damped quickly
};

// A struck bar: a bright fundamental with an octave and a slightly sharp twelfth that die sooner.
void addBell(Samples& out, int rate, const BellNote& note) {
    for (std::size_t i = samplesFor(note.start, rate); i < out.size(); ++i) {
        const float t = secondsAt(i, rate) - note.start;
        const float strike = smoothRamp(t / 0.004f);
        const float damp = t < note.hold ? 1.0f : std::exp(-(t - note.hold) / 0.012f);
        const float body = std::exp(-t / note.ring);
        const float phase = note.frequency * t;
        const float tone = body * wave(phase) + 0.3f * body * body * wave(2.0f * phase) +
                           0.12f * body * body * body * wave(3.01f * phase);
        out[i] += note.amplitude * strike * damp * tone;
    }
}

// Every one-shot starts and ends at exactly zero, so a voice never pops in or out.
void fadeEdges(Samples& samples, int rate, float attack, float release) {
    const float attackSamples = attack * static_cast<float>(rate);
    const float releaseSamples = release * static_cast<float>(rate);
    const std::size_t last = samples.size() - 1;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        samples[i] *= smoothRamp(static_cast<float>(i) / attackSamples) *
                      smoothRamp(static_cast<float>(last - i) / releaseSamples);
    }
}

void scale(Samples& samples, float factor) {
    for (float& sample : samples) sample *= factor;
}

void normalizePeak(Samples& samples, float peak) {
    float loudest = 0;
    for (float sample : samples) loudest = std::max(loudest, std::abs(sample));
    if (loudest > 0) scale(samples, peak / loudest);
}

// Levels noise by its RMS, so the mix of noise and tones sounds the same at any sample rate.
void normalizeRms(Samples& samples, float rms) {
    double sumOfSquares = 0;
    for (float sample : samples) sumOfSquares += static_cast<double>(sample) * sample;
    const double current = std::sqrt(sumOfSquares / static_cast<double>(samples.size()));
    if (current > 0) scale(samples, static_cast<float>(rms / current));
}

// A one-pole low-pass run twice round the buffer: the second pass starts from the state the
// first one ended in, so the filtered loop has no seam at its wrap point.
void lowPassCircular(Samples& samples, int rate, float cutoff) {
    const float a = 1.0f - std::exp(-kTwoPi * cutoff / static_cast<float>(rate));
    float state = 0;
    for (float sample : samples) state += a * (sample - state);
    for (float& sample : samples) {
        state += a * (sample - state);
        sample = state;
    }
}

Samples silence(ClipId clip, int rate) {
    return Samples(samplesFor(clipLength(clip), rate), 0.0f);
}

// A wheel crossing a rail joint: a dull thump with a short metallic ring. Written round the
// buffer, so a clack late in the loop rings on into its start.
void addClack(Samples& out, int rate, float at, float amplitude, Noise& noise) {
    const std::size_t start = samplesFor(at, rate);
    const std::size_t length = std::min(samplesFor(0.2f, rate), out.size());
    for (std::size_t j = 0; j < length; ++j) {
        const float t = secondsAt(j, rate);
        const float strike = smoothRamp(t / 0.0015f);
        const float thump = wave(150.0f * t) * std::exp(-t / 0.035f);
        const float ring =
            (0.35f * wave(1250.0f * t) + 0.2f * wave(2150.0f * t)) * std::exp(-t / 0.012f);
        const float grit = 0.3f * noise.next() * std::exp(-t / 0.006f);
        out[(start + j) % out.size()] += amplitude * strike * (thump + ring + grit);
    }
}

Samples runningRumble(int rate) {
    Samples out = silence(ClipId::RunningRumble, rate);
    Noise noise(0x52554D42u);
    Samples bed(out.size());
    for (float& sample : bed) sample = noise.next();
    lowPassCircular(bed, rate, 180.0f);
    lowPassCircular(bed, rate, 180.0f);
    normalizeRms(bed, 0.22f);

    // The hum and its sway are whole cycles per loop (88 cycles is 55 Hz), so they wrap in phase.
    const float length = static_cast<float>(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float loop = static_cast<float>(i) / length;
        const float sway = 1.0f + 0.2f * wave(2.0f * loop);
        const float hum = 0.3f * wave(88.0f * loop) + 0.15f * wave(176.0f * loop + 0.11f) +
                          0.06f * wave(264.0f * loop + 0.3f);
        out[i] = sway * (hum + bed[i]);
    }
    constexpr std::array<std::array<float, 2>, 4> kClacks{
        {{0.30f, 1.0f}, {0.42f, 0.8f}, {1.10f, 0.95f}, {1.22f, 0.75f}}};
    for (const auto& [at, amplitude] : kClacks) addClack(out, rate, at, amplitude, noise);
    normalizePeak(out, 0.5f);
    return out;
}

Samples brakeHiss(int rate) {
    Samples out = silence(ClipId::BrakeHiss, rate);
    Noise noise(0x42524B48u);
    BandPass band;
    const float length = clipLength(ClipId::BrakeHiss);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i, rate);
        // The hiss drops in pitch as the pressure bleeds off, after a brief burst at the start.
        const float cutoff = 6000.0f - 2500.0f * (t / length);
        const float pressure = std::exp(-t / 0.8f) * (1.0f + 0.6f * std::exp(-t / 0.08f));
        out[i] = pressure * band.process(noise.next(), cutoff, 0.9f, rate);
    }
    fadeEdges(out, rate, 0.02f, 0.3f);
    normalizePeak(out, 0.45f);
    return out;
}

Samples horn(int rate) {
    constexpr std::array<float, 6> kReed{1.0f, 0.55f, 0.35f, 0.2f, 0.12f, 0.06f};
    Samples out = silence(ClipId::Horn, rate);
    Oscillator low(rate), high(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i, rate);
        // A horn blooms up to pitch as the air arrives, then wavers slightly.
        const float bloom = 1.0f - 0.03f * std::exp(-t / 0.06f);
        const float vibrato = 1.0f + 0.003f * wave(5.5f * t);
        const float pitch = bloom * vibrato;
        const float chord = harmonics(low.advance(349.23f * pitch), kReed) +
                            0.85f * harmonics(high.advance(440.0f * pitch), kReed);
        out[i] = chord * (0.85f + 0.15f * std::exp(-t / 0.3f));
    }
    fadeEdges(out, rate, 0.04f, 0.18f);
    normalizePeak(out, 0.7f);
    return out;
}

Samples coin(int rate) {
    Samples out = silence(ClipId::Coin, rate);
    addBell(out, rate,
            {.start = 0.0f, .frequency = 987.77f, .amplitude = 0.8f, .ring = 0.2f, .hold = 0.07f});
    addBell(out, rate, {.start = 0.07f, .frequency = 1318.51f, .amplitude = 1.0f, .ring = 0.13f});
    fadeEdges(out, rate, 0.002f, 0.04f);
    normalizePeak(out, 0.6f);
    return out;
}

Samples click(int rate) {
    Samples out = silence(ClipId::Click, rate);
    Noise noise(0x434C4B21u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i, rate);
        out[i] = 0.6f * wave(2400.0f * t) * std::exp(-t / 0.006f) +
                 0.5f * wave(900.0f * t) * std::exp(-t / 0.012f) +
                 0.25f * noise.next() * std::exp(-t / 0.003f);
    }
    fadeEdges(out, rate, 0.001f, 0.02f);
    normalizePeak(out, 0.45f);
    return out;
}

Samples error(int rate) {
    // Odd harmonics only: a soft square, buzzy without being harsh.
    constexpr std::array<float, 9> kBuzz{1.0f, 0, 0.24f, 0, 0.12f, 0, 0.08f, 0, 0.057f};
    Samples out = silence(ClipId::Error, rate);
    Oscillator buzz(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i, rate);
        // "Uh-uh": the second pulse is a little lower; the pitch changes in the gap between them.
        const float pitch = t < 0.145f ? 120.0f : 100.0f;
        const float pulses =
            gate(t, 0.0f, 0.13f, 0.008f, 0.025f) + gate(t, 0.16f, 0.3f, 0.008f, 0.04f);
        out[i] = pulses * harmonics(buzz.advance(pitch), kBuzz);
    }
    fadeEdges(out, rate, 0.005f, 0.03f);
    normalizePeak(out, 0.55f);
    return out;
}

Samples purchase(int rate) {
    constexpr std::array<float, 4> kArpeggio{523.25f, 659.25f, 783.99f, 1046.5f};
    Samples out = silence(ClipId::Purchase, rate);
    for (std::size_t k = 0; k < kArpeggio.size(); ++k) {
        const float step = static_cast<float>(k);
        addBell(out, rate,
                {.start = 0.07f * step,
                 .frequency = kArpeggio[k],
                 .amplitude = 0.8f + 0.05f * step,
                 .ring = 0.15f + 0.05f * step});
    }
    fadeEdges(out, rate, 0.002f, 0.08f);
    normalizePeak(out, 0.65f);
    return out;
}

Samples levelUp(int rate) {
    constexpr std::array<float, 5> kRun{392.0f, 523.25f, 659.25f, 783.99f, 1046.5f};
    constexpr std::array<float, 4> kChord{523.25f, 659.25f, 783.99f, 1046.5f};
    Samples out = silence(ClipId::LevelUp, rate);
    for (std::size_t k = 0; k < kRun.size(); ++k) {
        addBell(out, rate,
                {.start = 0.08f * static_cast<float>(k),
                 .frequency = kRun[k],
                 .amplitude = 0.7f,
                 .ring = 0.15f});
    }
    for (float note : kChord) {
        addBell(out, rate, {.start = 0.45f, .frequency = note, .amplitude = 0.45f, .ring = 0.45f});
    }
    addBell(out, rate, {.start = 0.47f, .frequency = 1318.51f, .amplitude = 0.3f, .ring = 0.3f});
    fadeEdges(out, rate, 0.002f, 0.2f);
    normalizePeak(out, 0.65f);
    return out;
}

Samples lose(int rate) {
    struct Step {
        float start, end, frequency;
    };
    // Three short steps down, then a long last note that sags and wobbles.
    constexpr std::array<Step, 4> kSteps{{{0.0f, 0.24f, 392.0f},
                                          {0.26f, 0.50f, 369.99f},
                                          {0.52f, 0.76f, 349.23f},
                                          {0.78f, 1.2f, 329.63f}}};
    constexpr std::array<float, 5> kMellow{1.0f, 0.45f, 0.2f, 0.1f, 0.05f};
    const Step& last = kSteps.back();
    Samples out = silence(ClipId::Lose, rate);
    Oscillator voice(rate);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = secondsAt(i, rate);
        float envelope = 0;
        float frequency = kSteps.front().frequency;
        for (const Step& step : kSteps) {
            envelope += gate(t, step.start, step.end, 0.02f, &step == &last ? 0.3f : 0.04f);
            // Pitch moves on in the silent gap before a step, never while a note sounds.
            if (t >= step.start - 0.01f) frequency = step.frequency;
        }
        if (t >= last.start) {
            const float sag = (t - last.start) / (last.end - last.start);
            frequency *=
                (1.0f - 0.06f * sag) * (1.0f + 0.012f * sag * wave(5.0f * (t - last.start)));
        }
        out[i] = envelope * harmonics(voice.advance(frequency), kMellow);
    }
    fadeEdges(out, rate, 0.01f, 0.05f);
    normalizePeak(out, 0.6f);
    return out;
}

}  // namespace

std::string_view clipName(ClipId clip) {
    for (const ClipInfo& info : kClips) {
        if (info.id == clip) return info.name;
    }
    return "none";
}

ClipId clipByName(std::string_view name) {
    for (const ClipInfo& info : kClips) {
        if (info.name == name) return info.id;
    }
    return ClipId::None;
}

float clipLength(ClipId clip) {
    for (const ClipInfo& info : kClips) {
        if (info.id == clip) return info.seconds;
    }
    return 0.0f;
}

std::vector<float> synthesizeClip(ClipId clip, int sampleRate) {
    if (sampleRate <= 0) return {};
    switch (clip) {
        case ClipId::None:
            return {};
        case ClipId::RunningRumble:
            return runningRumble(sampleRate);
        case ClipId::BrakeHiss:
            return brakeHiss(sampleRate);
        case ClipId::Horn:
            return horn(sampleRate);
        case ClipId::Coin:
            return coin(sampleRate);
        case ClipId::Click:
            return click(sampleRate);
        case ClipId::Error:
            return error(sampleRate);
        case ClipId::Purchase:
            return purchase(sampleRate);
        case ClipId::LevelUp:
            return levelUp(sampleRate);
        case ClipId::Lose:
            return lose(sampleRate);
    }
    return {};
}

}  // namespace rs
