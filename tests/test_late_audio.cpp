// The sound device opened after the first frame: loops asked for before it came play on it, and
// every voice id the game holds reaches the right voice on the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/late_audio.h"

namespace rs {
namespace {

// Numbers its voices from 100 on and writes down every call.
class DeviceLog final : public AudioBackend {
public:
    // The log is held by reference, so the test can still read it after `attach` has taken
    // ownership of the device.
    explicit DeviceLog(std::vector<std::string>& calls, bool silent = false)
        : calls_(calls), silent_(silent) {}
    int play(ClipId clip, float volume, bool loop) override {
        // Returns before the log and the counter, so a refused play leaves no entry and uses up no
        // number.
        if (silent_) return 0;
        int voice = next_++;
        calls_.push_back("play " + std::string(clipName(clip)) + " " +
                         std::to_string(int(volume * 100)) + (loop ? " loop" : "") + " -> " +
                         std::to_string(voice));
        playing_.push_back(voice);
        return voice;
    }
    void setVolume(int voice, float volume) override {
        calls_.push_back("volume " + std::to_string(voice) + " " +
                         std::to_string(int(volume * 100)));
    }
    void stop(int voice) override {
        calls_.push_back("stop " + std::to_string(voice));
        // Only a stop ends a voice here; a one-shot never runs out by itself, so the horn below
        // still counts as playing until it is stopped.
        std::erase(playing_, voice);
    }
    bool isPlaying(int voice) const override {
        return std::find(playing_.begin(), playing_.end(), voice) != playing_.end();
    }
    void setPaused(bool paused) override { calls_.push_back(paused ? "pause" : "resume"); }

private:
    std::vector<std::string>& calls_;
    bool silent_;
    // The log shows these numbers, while the test holds the ids LateAudio returned, so an entry
    // with the right number shows that the id was translated.
    int next_ = 100;
    std::vector<int> playing_;
};

TEST(LateAudioTest, LoopsAskedForEarlyPlayOnTheDeviceAndKeepTheirIds) {
    LateAudio audio;
    int rumble = audio.play(ClipId::RunningRumble, 0.5f, true);
    int click = audio.play(ClipId::Click, 1, false);
    int hiss = audio.play(ClipId::BrakeHiss, 0.2f, true);
    EXPECT_GT(rumble, 0);
    EXPECT_EQ(click, 0);  // a one-shot would only be heard late
    EXPECT_TRUE(audio.isPlaying(rumble));
    // Changes a loop that has no device voice yet: 0.5 becomes 0.8, and the device later gets one
    // play at 80 with no volume call after it.
    audio.setVolume(rumble, 0.8f);
    audio.stop(hiss);
    EXPECT_FALSE(audio.isPlaying(hiss));
    audio.setPaused(true);

    std::vector<std::string> calls;
    audio.attach(std::make_unique<DeviceLog>(calls));
    // The exact list also proves what is absent: neither the click nor the stopped hiss is played.
    // The pause comes before the play, so the loop starts on a device already paused.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "play running 80 loop -> 100"}));
    calls.clear();

    int horn = audio.play(ClipId::Horn, 1, false);
    EXPECT_GT(horn, 0);
    EXPECT_NE(horn, rumble);
    EXPECT_TRUE(audio.isPlaying(rumble));
    EXPECT_TRUE(audio.isPlaying(horn));
    audio.setVolume(rumble, 0.3f);
    audio.stop(horn);
    audio.stop(rumble);
    audio.setPaused(false);
    // The rumble's id dates from before the device, yet its calls arrive as voice 100.
    EXPECT_EQ(calls, (std::vector<std::string>{"play horn 100 -> 101", "volume 100 30", "stop 101",
                                               "stop 100", "resume"}));
    EXPECT_FALSE(audio.isPlaying(rumble));
    // A voice already stopped, or stopped before the device came, reaches nothing.
    calls.clear();
    audio.stop(rumble);
    audio.setVolume(hiss, 1);
    EXPECT_TRUE(calls.empty());
}

TEST(LateAudioTest, ADeviceThatPlaysNothingGivesNoVoicesAndASecondDeviceIsRefused) {
    std::vector<std::string> calls, second;
    LateAudio audio;
    int early = audio.play(ClipId::RunningRumble, 1, true);
    audio.attach(std::make_unique<DeviceLog>(calls, true));
    EXPECT_TRUE(audio.attached());
    // The device answered 0 for the waiting loop, so its early id stops counting as playing.
    EXPECT_FALSE(audio.isPlaying(early));
    EXPECT_EQ(audio.play(ClipId::Coin, 1, false), 0);
    // This device is not silent: had it replaced the first, the coin would return 100 and appear
    // in `second`.
    audio.attach(std::make_unique<DeviceLog>(second));
    EXPECT_EQ(audio.play(ClipId::Coin, 1, false), 0);
    EXPECT_TRUE(second.empty());
}

TEST(LateAudioTest, NoDeviceAtAllLeavesTheGameSilent) {
    LateAudio audio;
    audio.attach(nullptr);
    EXPECT_FALSE(audio.attached());
    int loop = audio.play(ClipId::RunningRumble, 1, true);
    // With no device a loop still counts as playing until it is stopped, though nothing is heard.
    EXPECT_TRUE(audio.isPlaying(loop));
    audio.stop(loop);
    EXPECT_FALSE(audio.isPlaying(loop));
}

}  // namespace
}  // namespace rs
