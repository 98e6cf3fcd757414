/*
 * Checks the two ways mixed sound leaves the mixer. The virtual output is driven by explicit clock
 * values, so frame counts and the WAV written from its recording can be checked exactly. The
 * device outputs run in real time, so that test polls a completion queue until the end notice
 * arrives, then waits longer to show that it does not come twice.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/media/sound/sdl_audio_output.h"
#include "runtime/media/sound/sound_file.h"
#include "sound_test_support.h"

namespace rt::soundtest {
namespace {

TEST(VirtualOutput, MixesExactlyAsMuchAsTheClockMoved) {
    Mixer mixer;
    // Frames count from this start time, so a clock still short of it mixes nothing. At 2.5 s,
    // half a second has passed: 0.5 * 44100 = 22050 frames.
    VirtualAudioOutput out(mixer, 2'000'000);  // the clock stood at 2 s when sound began
    out.advanceTo(1'000'000);
    EXPECT_EQ(out.framesMixed(), 0);
    out.advanceTo(2'500'000);
    EXPECT_EQ(out.framesMixed(), 22050);
    out.advanceTo(2'400'000);  // never backwards
    EXPECT_EQ(out.framesMixed(), 22050);
    // The extra 10 µs is worth 0.44 of a frame, and a part frame is not mixed.
    out.advanceTo(3'000'010);
    EXPECT_EQ(out.framesMixed(), 44100);
}

TEST(VirtualOutput, WritesWhatItMixedAsA16BitWav) {
    TempFolder dir;
    VirtualMix mix;
    // The ramp fills the first 4410 frames and silence the rest, so the file must hold both.
    mix.mixer.play(rampSound(4410), {.volume = 0.5f});
    mix.to(8820);
    const auto path = (dir / "mix.wav").string();
    ASSERT_EQ(mix.out.writeWav(path), "");

    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    ASSERT_EQ(info.frames, 8820);
    std::vector<float> back(8820 * 2);
    sf_readf_float(f, back.data(), 8820);
    sf_close(f);
    // Allows one 16-bit step plus float rounding. ASSERT stops at the first bad sample instead of
    // reporting up to 17640.
    for (std::size_t i = 0; i < back.size(); ++i) ASSERT_NEAR(back[i], mix.out.recorded()[i], 1.0 / 32768 + 1e-6) << i;

    const std::string bad = (dir / "no" / "such" / "folder.wav").string();
    const std::string error = mix.out.writeWav(bad);
    EXPECT_NE(error.find(bad), std::string::npos) << error;
}

// The device outputs: SDL's own "dummy" driver stands for a real device (its callback runs
// in real time on SDL's thread); a driver that does not exist stands for a machine without
// sound, where the silent output takes over. Either way the end notice reaches the main
// thread through the completion queue, once.
struct DeviceCase {
    const char* driver;
    bool audible;
    const char* describes;
};

class DeviceOutput : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceOutput, DeliversEndNoticesOnTheMainThreadThroughTheQueue) {
    const DeviceCase c = GetParam();
    ::setenv("SDL_AUDIODRIVER", c.driver, 1);
    Log::instance().keepInMemory(true);
    Log::instance().clearMemory();
    {
        // The output is declared last so that it is destroyed first, while the mixer and queue it
        // was opened on still exist.
        Mixer mixer;
        CompletionQueue queue;
        auto out = openDeviceOutput(mixer, queue);
        EXPECT_EQ(out->audible(), c.audible);
        EXPECT_NE(out->description().find(c.describes), std::string::npos) << out->description();
        EXPECT_TRUE(Log::instance().contains(c.describes));

        const auto mainThread = std::this_thread::get_id();
        int ended = 0;
        bool onMain = false;
        mixer.play(constantSound(0.1f, 2205), {.repeats = 2}, [&] {  // 100 ms
            ++ended;
            onMain = std::this_thread::get_id() == mainThread;
        });
        // The notice runs inside drain(), so the loop must keep draining; the deadline turns a
        // lost notice into a failure, not a hang.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (ended == 0 && std::chrono::steady_clock::now() < limit) {
            queue.drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(onMain);
        // Twice the voice's length, time enough for a repeated notice to reach the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        queue.drain();
        EXPECT_EQ(ended, 1);
        EXPECT_EQ(mixer.voicesInUse(), 0);
    }
    ::unsetenv("SDL_AUDIODRIVER");
    Log::instance().keepInMemory(false);
}

// Test names come from `audible` alone, so another case with the same value would clash.
INSTANTIATE_TEST_SUITE_P(Drivers, DeviceOutput,
                         ::testing::Values(DeviceCase{"dummy", true, "SDL audio (dummy)"},
                                           DeviceCase{"no-such-driver", false, "no audio device"}),
                         [](const auto& info) { return std::string(info.param.audible ? "Device" : "NoDevice"); });

}  // namespace
}  // namespace rt::soundtest
