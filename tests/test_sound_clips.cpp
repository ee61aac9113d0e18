// Checks the synthesized clips: names, lengths, level, clean edges and the seamless rumble loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "platform/sound_clips.h"

namespace rs {
namespace {

// Kept by hand: a new clip has to be added here, or the tests below will not cover it.
// ClipId::None is left out because it has no sound.
constexpr std::array kAllClips{ClipId::RunningRumble, ClipId::BrakeHiss, ClipId::Horn,
                               ClipId::Coin,          ClipId::Click,     ClipId::Error,
                               ClipId::Purchase,      ClipId::LevelUp,   ClipId::Lose};
// Every clip but the running rumble, which loops and so need not begin or end in silence.
constexpr std::array kOneShots{ClipId::BrakeHiss, ClipId::Horn,     ClipId::Coin,    ClipId::Click,
                               ClipId::Error,     ClipId::Purchase, ClipId::LevelUp, ClipId::Lose};
// The usual device rates, a low one, and an odd one whose clip lengths are not whole samples.
constexpr std::array kRates{22050, 44100, 48000, 32017};

float peakOf(std::span<const float> samples) {
    float peak = 0;
    for (float sample : samples) peak = std::max(peak, std::abs(sample));
    return peak;
}

// Sums in double, so tens of thousands of tiny squares keep their precision. Empty input gives
// 0/0, a NaN, which fails any greater-than or less-than check made on it.
double rmsOf(std::span<const float> samples) {
    double sum = 0;
    for (float sample : samples) sum += static_cast<double>(sample) * sample;
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// Keeps the sign of each sample, so a balanced wave comes out near zero however loud it is.
double meanOf(std::span<const float> samples) {
    double sum = 0;
    for (float sample : samples) sum += sample;
    return sum / static_cast<double>(samples.size());
}

// The biggest jump between neighbouring samples, used as a measure of how fast the wave normally
// moves. Fewer than two samples give 0.
float largestStep(std::span<const float> samples) {
    float step = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        step = std::max(step, std::abs(samples[i] - samples[i - 1]));
    }
    return step;
}

// Rounds to the nearest whole sample: 0.00025 s at 22050 Hz is 5.5125, which becomes 6.
std::size_t samplesIn(double seconds, int rate) {
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

TEST(ClipNames, EveryClipRoundTripsItsName) {
    for (ClipId clip : kAllClips) {
        const std::string_view name = clipName(clip);
        EXPECT_FALSE(name.empty());
        EXPECT_EQ(clipByName(name), clip) << name;
    }
}

// Spells the names out because the round trip above would still pass if a name were changed in
// both directions at once.
TEST(ClipNames, NamesTheGameUses) {
    const std::vector<std::pair<std::string_view, ClipId>> cases{{"running", ClipId::RunningRumble},
                                                                 {"brake", ClipId::BrakeHiss},
                                                                 {"horn", ClipId::Horn},
                                                                 {"coin", ClipId::Coin},
                                                                 {"click", ClipId::Click},
                                                                 {"error", ClipId::Error},
                                                                 {"purchase", ClipId::Purchase},
                                                                 {"levelup", ClipId::LevelUp},
                                                                 {"lose", ClipId::Lose}};
    for (const auto& [name, clip] : cases) EXPECT_EQ(clipByName(name), clip) << name;
}

TEST(ClipNames, UnknownNamesGiveNone) {
    // Wrong case, an extra letter, a stray space and a cut-off name must all fail, so the lookup
    // has to match the whole name exactly.
    for (std::string_view name : {"", "none", "Horn", "horns", " coin", "level up", "runn"}) {
        EXPECT_EQ(clipByName(name), ClipId::None) << '"' << name << '"';
    }
}

TEST(ClipSynthesis, NothingToSynthesize) {
    EXPECT_TRUE(synthesizeClip(ClipId::None, 44100).empty());
    EXPECT_EQ(clipLength(ClipId::None), 0.0f);
    // A zero or negative rate must give an empty clip, not a division by zero or a huge sample
    // count.
    for (int rate : {0, -44100}) EXPECT_TRUE(synthesizeClip(ClipId::Horn, rate).empty()) << rate;
}

// A copy-pasted case in the synthesizer would hand two names the same sound.
TEST(ClipSynthesis, EachClipSoundsDifferent) {
    std::vector<std::vector<float>> clips;
    // One rate is enough to tell the clips apart. The results stay in the order of kAllClips, so
    // the same index finds the name for the failure message.
    for (ClipId clip : kAllClips) clips.push_back(synthesizeClip(clip, 22050));
    for (std::size_t a = 0; a < clips.size(); ++a) {
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            EXPECT_NE(clips[a], clips[b])
                << clipName(kAllClips[a]) << " vs " << clipName(kAllClips[b]);
        }
    }
}

// Synthesizes the clip afresh before each test. Nine clips at four rates make 36 runs of every
// test in this suite.
class ClipAtRate : public ::testing::TestWithParam<std::tuple<ClipId, int>> {
protected:
    void SetUp() override { samples = synthesizeClip(clip(), rate()); }
    ClipId clip() const { return std::get<0>(GetParam()); }
    int rate() const { return std::get<1>(GetParam()); }

    std::vector<float> samples;
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// The horn at 44100 Hz becomes "horn_44100".
std::string clipAtRateName(const ::testing::TestParamInfo<std::tuple<ClipId, int>>& info) {
    return std::string(clipName(std::get<0>(info.param))) + "_" +
           std::to_string(std::get<1>(info.param));
}

TEST_P(ClipAtRate, LastsAsLongAsClipLengthSays) {
    const double expected = static_cast<double>(clipLength(clip())) * rate();
    // One sample of slack allows for rounding either way when length times rate is not whole, as
    // can happen at 32017 Hz.
    EXPECT_NEAR(static_cast<double>(samples.size()), expected, 1.0);
}

TEST_P(ClipAtRate, IsAudibleWithoutClipping) {
    ASSERT_FALSE(samples.empty());
    // Checked first because peakOf would hide a NaN: std::max keeps the old peak when the
    // comparison with NaN is false. The assert stops at the first bad sample instead of reporting
    // thousands.
    for (float sample : samples) ASSERT_TRUE(std::isfinite(sample));
    EXPECT_LE(peakOf(samples), 1.0f);
    EXPECT_GT(peakOf(samples), 0.2f);
    // A lone spike could pass the peak check, but the RMS level needs sound through the clip.
    EXPECT_GT(rmsOf(samples), 0.02);
}

// A DC offset eats headroom in the mix and thumps whenever a voice starts or stops.
TEST_P(ClipAtRate, IsCentredOnZero) {
    EXPECT_LT(std::abs(meanOf(samples)), 0.01);
}

TEST_P(ClipAtRate, IsTheSameEveryTime) {
    // Compares sample for sample, so any noise in a clip must come from a fixed seed and no state
    // may carry over between calls.
    EXPECT_EQ(synthesizeClip(clip(), rate()), samples);
}

INSTANTIATE_TEST_SUITE_P(AllClips, ClipAtRate,
                         ::testing::Combine(::testing::ValuesIn(kAllClips),
                                            ::testing::ValuesIn(kRates)),
                         clipAtRateName);

using OneShotAtRate = ClipAtRate;

// A voice starts at the first sample and is dropped after the last: both must be at rest, and
// the fade must take more than a sample or two.
TEST_P(OneShotAtRate, StartsAndEndsAtRest) {
    ASSERT_FALSE(samples.empty());
    EXPECT_LE(std::abs(samples.front()), 0.01f);
    EXPECT_LE(std::abs(samples.back()), 0.01f);

    // A quarter of a millisecond is 6 samples at 22050 Hz and 12 at 48000 Hz, with never fewer
    // than two. The clip must be at least this long, as first() and last() require.
    const std::size_t edge = std::max<std::size_t>(2, samplesIn(0.00025, rate()));
    // Taken from the clip's own peak, so quiet and loud clips are held to the same shape of fade.
    const float halfPeak = 0.5f * peakOf(samples);
    const std::span<const float> all(samples);
    EXPECT_LT(peakOf(all.first(edge)), halfPeak) << "starts abruptly";
    EXPECT_LT(peakOf(all.last(edge)), halfPeak) << "is cut off";
}

// The alias reuses the fixture but forms a suite of its own, so only the one-shots are held to
// silent ends.
INSTANTIATE_TEST_SUITE_P(OneShots, OneShotAtRate,
                         ::testing::Combine(::testing::ValuesIn(kOneShots),
                                            ::testing::ValuesIn(kRates)),
                         clipAtRateName);

class RunningLoop : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { samples = synthesizeClip(ClipId::RunningRumble, GetParam()); }

    // The samples either side of the wrap point, in the order the listener hears them.
    std::vector<float> aroundWrap(double seconds) const {
        // Each side must fit within the clip. At 44100 Hz, 0.02 s is 882 samples, so the joined
        // piece has 1764: the tail first, then the head.
        const std::size_t side = samplesIn(seconds, GetParam());
        std::vector<float> joined(samples.end() - static_cast<std::ptrdiff_t>(side), samples.end());
        joined.insert(joined.end(), samples.begin(),
                      samples.begin() + static_cast<std::ptrdiff_t>(side));
        return joined;
    }

    std::vector<float> samples;
};

TEST_P(RunningLoop, WrapsWithoutAJump) {
    ASSERT_FALSE(samples.empty());
    const std::span<const float> all(samples);
    const std::size_t side = samplesIn(0.005, GetParam());
    // The seam is judged against the wave's own movement within 5 ms of it. If the largest step
    // there is 0.01, the jump from the last sample to the first may be at most 0.02.
    const float neighbouring = std::max(largestStep(all.last(side)), largestStep(all.first(side)));
    EXPECT_LE(std::abs(samples.front() - samples.back()), 2.0f * neighbouring);
}

// Fading the loop's ends would hide the seam but leave an audible dip on every lap.
TEST_P(RunningLoop, KeepsItsLevelThroughTheWrap) {
    const std::vector<float> wrap = aroundWrap(0.02);
    // The 40 ms around the seam must keep more than 30% of the whole loop's RMS level. That leaves
    // room for natural swings in the rumble but not for a fade: a loop at 0.1 needs over 0.03
    // here.
    EXPECT_GT(rmsOf(wrap), 0.3 * rmsOf(samples));
}

INSTANTIATE_TEST_SUITE_P(Rates, RunningLoop, ::testing::ValuesIn(kRates));

}  // namespace
}  // namespace rs
