/*
 * Tests two microphones, one fed by the test and timed by a virtual clock, the other opened
 * through SDL, each alone and under a VoiceRecorder. The virtual tests feed a sound, start, move
 * the clock and take, so they can demand exact sample counts and values. The SDL tests choose a
 * driver through environment variables before start() and run in real time, so their waiting loops
 * end after ten seconds at the latest. The last test checks how SDL's error text becomes a
 * message.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "runtime/media/sound/sdl_microphone.h"
#include "runtime/media/sound/virtual_microphone.h"
#include "runtime/media/sound/voice_recorder.h"
#include "sound_test_support.h"

namespace rt::soundtest {
namespace {

// Microseconds in which the microphone hears `samples` samples (rounded up).
std::int64_t usFor(int samples) { return (static_cast<std::int64_t>(samples) * 1000000 + 44099) / 44100; }

std::vector<float> take(Microphone& mic) {
    std::vector<float> s;
    mic.takeSamples(s);
    return s;
}

// Each sample has its own value, so a lost, repeated or swapped one breaks an exact comparison.
// Sample 0 of counting(0, n) is 0.0, the same as silence; tests where the sound's start must stand
// out from silence count from 1.
std::vector<float> counting(int from, int count) {
    std::vector<float> s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<float>(from + i) / 10000.0f);
    return s;
}

TEST(VirtualMicrophone, DeliversAsMuchAsTheClockMovedThenSilence) {
    VirtualClock clock;
    clock.advanceUs(5000000);  // capture need not start at clock 0
    VirtualMicrophone mic(clock);
    mic.feed(counting(0, 1000));
    clock.advanceUs(usFor(300));  // nothing is heard before capture starts
    ASSERT_TRUE(mic.start());
    EXPECT_TRUE(mic.capturing());
    EXPECT_TRUE(take(mic).empty());
    // usFor rounds up by less than a microsecond, about 0.04 of a sample, so the few steps here do
    // not add up to an extra one: 13606 us and then 11338 us make 24944 us, or 1100.03 samples.
    clock.advanceUs(usFor(600));
    EXPECT_EQ(take(mic), counting(0, 600));
    clock.advanceUs(usFor(500));
    // 600 of the 1000 samples are gone, so these 500 are the last 400 followed by 100 of silence.
    std::vector<float> rest = take(mic);
    ASSERT_EQ(rest.size(), 500u);
    EXPECT_EQ(std::vector<float>(rest.begin(), rest.begin() + 400), counting(600, 400));
    for (std::size_t i = 400; i < rest.size(); ++i) EXPECT_EQ(rest[i], 0.0f) << i;

    // Stopping keeps what was heard up to the stop; nothing after it.
    clock.advanceUs(usFor(100));
    mic.stop();
    EXPECT_FALSE(mic.capturing());
    clock.advanceUs(usFor(100));
    EXPECT_EQ(take(mic).size(), 100u);
    EXPECT_TRUE(take(mic).empty());

    // The next capture hears the sound from its start again.
    ASSERT_TRUE(mic.start());
    clock.advanceUs(usFor(50));
    EXPECT_EQ(take(mic), counting(0, 50));
}

TEST(VirtualMicrophone, ASoundFedDuringACaptureIsHeardFromThatMoment) {
    VirtualClock clock;
    VirtualMicrophone mic(clock);
    ASSERT_TRUE(mic.start());
    clock.advanceUs(usFor(200));
    // Fed 200 samples into the capture: the 350 taken are 200 of silence, the 100 fed and 50 past
    // their end.
    mic.feed(counting(1, 100));
    clock.advanceUs(usFor(150));
    std::vector<float> heard = take(mic);
    ASSERT_EQ(heard.size(), 350u);
    for (std::size_t i = 0; i < 200; ++i) ASSERT_EQ(heard[i], 0.0f) << i;
    EXPECT_EQ(std::vector<float>(heard.begin() + 200, heard.begin() + 300), counting(1, 100));
    mic.feedSilence();
    clock.advanceUs(usFor(10));
    EXPECT_EQ(take(mic), std::vector<float>(10, 0.0f));
}

TEST(VirtualMicrophone, ReadsASoundFileFoldedToMono) {
    TempFolder dir;
    // Stereo at 22050 Hz: left 0.6, right 0.2, so mono is 0.4 at twice the length.
    writeSoundFile(dir / "voice.wav", 22050, 2, 2205, [](int, int c) { return c == 0 ? 0.6f : 0.2f; });
    VirtualClock clock;
    VirtualMicrophone mic(clock);
    ASSERT_TRUE(mic.feedFile((dir / "voice.wav").string()));
    ASSERT_TRUE(mic.start());
    // 200 ms at 44100 Hz is 8820 samples. The file's 2205 frames at 22050 Hz last 100 ms, which is
    // 4410 samples here, so 2000 and 4000 lie inside it and 4600 and 8000 beyond.
    clock.advanceUs(200000);
    const std::vector<float> heard = take(mic);
    ASSERT_EQ(heard.size(), 8820u);
    EXPECT_NEAR(heard[2000], 0.4f, 0.02f);
    EXPECT_NEAR(heard[4000], 0.4f, 0.02f);
    EXPECT_NEAR(heard[4600], 0.0f, 0.02f);  // past the file's 100 ms
    EXPECT_EQ(heard[8000], 0.0f);

    // A file that is not sound says so, names the file, and keeps the old sound.
    std::FILE* junk = std::fopen((dir / "junk.wav").string().c_str(), "w");
    std::fputs("not a sound", junk);
    std::fclose(junk);
    const Status bad = mic.feedFile((dir / "junk.wav").string());
    EXPECT_FALSE(bad);
    EXPECT_NE(bad.error().find("junk.wav"), std::string::npos) << bad.error();
    // A new start plays the kept sound from its beginning; without it the capture would already be
    // past the file's end, and sample 500 could not show that the sound was kept.
    mic.stop();
    ASSERT_TRUE(mic.start());
    clock.advanceUs(usFor(1000));
    EXPECT_NEAR(take(mic)[500], 0.4f, 0.02f);
}

TEST(VirtualMicrophone, NoneAndRefusedFailTheStartWithTheParentsWords) {
    VirtualClock clock;
    VirtualMicrophone mic(clock);
    mic.setState(VirtualMicrophone::State::none);
    EXPECT_EQ(mic.start().error(), "There is no microphone.");
    EXPECT_FALSE(mic.capturing());
    mic.setState(VirtualMicrophone::State::refused);
    EXPECT_EQ(mic.start().error(), "The microphone may not be used.");
    clock.advanceUs(100000);
    EXPECT_TRUE(take(mic).empty());
    mic.setState(VirtualMicrophone::State::ready);
    EXPECT_TRUE(mic.start());
}

TEST(VirtualMicrophone, FeedsTheRecorderAcrossFramesUpToTheLimit) {
    VirtualClock clock;
    VirtualMicrophone mic(clock);
    mic.feed(counting(0, 44100));
    VoiceRecorder rec(mic, 500);
    ASSERT_TRUE(rec.start());
    // 500 ms is 22050 samples. 29 frames of 16667 us give 21315 and the 30th brings 500010 us, so
    // the limit falls in that poll; the bound of 40 ends the loop if it is not reached.
    for (int frame = 0; frame < 40 && rec.recording(); ++frame) {
        clock.advanceUs(16667);
        rec.poll();
    }
    EXPECT_TRUE(rec.reachedLimit());
    EXPECT_FALSE(mic.capturing());
    EXPECT_EQ(rec.samples(), counting(0, 22050));
}

// SDL's audio drivers read SDL_AUDIODRIVER when the subsystem starts, which the
// microphone does at start(); each test sets the one it needs.
class SdlCapture : public ::testing::Test {
protected:
    void use(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }
    // Runs even when an ASSERT ended the test early, so a driver or file name set by one test does
    // not reach the next.
    void TearDown() override {
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILEIN");
        ::unsetenv("SDL_DISKAUDIODELAY");
    }

    // Takes from the microphone until it has `count` samples or ten seconds went by.
    static std::vector<float> takeAtLeast(Microphone& mic, std::size_t count) {
        // May return more than `count`, since whole takes are appended, or fewer when the time is
        // up, so a caller must check the size before indexing. The loop relies on takeSamples()
        // adding to the vector rather than replacing its content.
        std::vector<float> s;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s.size() < count && std::chrono::steady_clock::now() < limit) {
            mic.takeSamples(s);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return s;
    }
};

TEST_F(SdlCapture, WithoutAudioThereIsNoMicrophone) {
    use("no-such-driver");
    SdlMicrophone mic;
    const Status s = mic.start();
    EXPECT_EQ(s.error(), "There is no microphone.");
    EXPECT_FALSE(mic.capturing());
    mic.stop();  // harmless
    EXPECT_TRUE(take(mic).empty());
}

TEST_F(SdlCapture, CapturesFromTheDeviceInOrderWhileOpen) {
    // The disk driver's capture device reads raw samples of the asked format from a file,
    // then gives silence.
    TempFolder dir;
    const std::vector<float> voice = counting(1, 8820);
    const std::string raw = (dir / "in.raw").string();
    std::FILE* f = std::fopen(raw.c_str(), "wb");
    // Bare floats without a header, since the driver hands the bytes on as samples.
    std::fwrite(voice.data(), sizeof(float), voice.size(), f);
    std::fclose(f);
    use("disk");
    ::setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);
    SdlMicrophone mic;
    ASSERT_TRUE(mic.start());
    EXPECT_TRUE(mic.capturing());
    EXPECT_NE(mic.description().find("disk"), std::string::npos) << mic.description();
    // 2048 samples more than the file holds, so that the silence after its end is seen as well and
    // index voice.size() + 100 exists.
    const std::vector<float> heard = takeAtLeast(mic, voice.size() + 2048);
    mic.stop();
    EXPECT_FALSE(mic.capturing());
    ASSERT_GE(heard.size(), voice.size() + 2048);
    EXPECT_EQ(std::vector<float>(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(voice.size())), voice);
    EXPECT_EQ(heard[voice.size() + 100], 0.0f);
    EXPECT_EQ(mic.dropped(), 0u);

    // Closed: nothing more arrives.
    take(mic);
    // The take above discards what arrived between the last take and the stop; the wait then gives
    // a device still open time to show itself.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(take(mic).empty());
}

TEST_F(SdlCapture, AFullRingDropsTheNewestAndCountsThem) {
    // No delay: the driver delivers as fast as it can, far faster than nobody taking.
    TempFolder dir;
    const std::vector<float> voice = counting(1, 4096);
    const std::string raw = (dir / "in.raw").string();
    std::FILE* f = std::fopen(raw.c_str(), "wb");
    std::fwrite(voice.data(), sizeof(float), voice.size(), f);
    std::fclose(f);
    use("disk");
    ::setenv("SDL_DISKAUDIOFILEIN", raw.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "0", 1);
    SdlMicrophone mic;
    ASSERT_TRUE(mic.start());
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mic.dropped() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    mic.stop();
    EXPECT_GT(mic.dropped(), 0u);
    const std::vector<float> heard = take(mic);
    // Exactly the ring's capacity remains, and it begins with the file's first 4096 samples, which
    // a ring that overwrote its oldest would have lost.
    ASSERT_EQ(heard.size(), SdlMicrophone::kRingSamples);
    EXPECT_EQ(std::vector<float>(heard.begin(), heard.begin() + 4096), voice);  // the oldest stayed
}

TEST_F(SdlCapture, TheDummyDriversDeviceGivesSilenceInTime) {
    // SDL's dummy driver has a capture device that hears nothing, at the real rate.
    use("dummy");
    SdlMicrophone mic;
    VoiceRecorder rec(mic);
    ASSERT_TRUE(rec.start());
    const auto begun = std::chrono::steady_clock::now();
    // The recorder gathers samples in poll(), so the loop keeps calling it; the ten seconds bound
    // the wait if the device delivers nothing.
    while (rec.elapsedMs() < 100 && std::chrono::steady_clock::now() - begun < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rec.poll();
    }
    rec.stop();
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun).count();
    EXPECT_GE(rec.elapsedMs(), 100);
    // Not faster than real time (a callback's worth of slack).
    EXPECT_LE(rec.elapsedMs(), wallMs + 50);
    EXPECT_EQ(rec.level(), 0.0f);
    for (float s : rec.samples()) ASSERT_EQ(s, 0.0f);
    EXPECT_FALSE(mic.capturing());
}

TEST_F(SdlCapture, AnOpenFailureIsSdlsOwnMessage) {
    use("disk");
    ::setenv("SDL_DISKAUDIOFILEIN", "/nonexistent/storybook/in.raw", 1);
    SdlMicrophone mic;
    const Status s = mic.start();
    EXPECT_FALSE(s);
    EXPECT_NE(s.error().find("/nonexistent/storybook/in.raw"), std::string::npos) << s.error();
    EXPECT_FALSE(mic.capturing());
}

TEST(MicrophoneOpenFailure, ARefusedAccessIsSaidInTheParentsWords) {
    struct Case {
        const char* sdl;
        const char* expect;
    };
    for (const Case& c : {
             // Three wordings of a refusal give the same sentence; a busy device is no refusal,
             // and its text passes through unchanged.
             Case{"ALSA: Couldn't open audio device: Permission denied", "The microphone may not be used."},
             Case{"Couldn't open /dev/dsp: Operation not permitted", "The microphone may not be used."},
             Case{"Could not connect capture stream: Access denied", "The microphone may not be used."},
             Case{"ALSA: Couldn't open audio device: Device or resource busy",
                  "ALSA: Couldn't open audio device: Device or resource busy"},
         })
        EXPECT_EQ(microphoneOpenFailure(c.sdl), c.expect) << c.sdl;
    // Even when SDL gives no text, the failure needs a message.
    EXPECT_FALSE(microphoneOpenFailure("").empty());
}

}  // namespace
}  // namespace rt::soundtest
