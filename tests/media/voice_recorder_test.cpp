/*
 * Checks how the voice recorder gathers samples, meters them and ends a take, without an audio
 * device. A test puts samples into a fake microphone, and the recorder collects them on poll() or
 * stop(), which then shows in its samples, elapsed time and level. A take runs from start()
 * through rounds of filling and polling to stop(), unless the limit ends it first. The microphone
 * must be declared before the recorder, because the recorder refers to it and stops it on
 * destruction if a take is still running.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "runtime/media/sound/voice_recorder.h"

namespace rt {
namespace {

// A microphone whose next "heard" samples the test puts in by hand, and which counts how
// it was started and stopped.
class FakeMicrophone final : public Microphone {
public:
    // An attempt counts even when it fails. Any text in failure makes the start fail with that
    // text as its error, and an empty one lets it succeed.
    Status start() override {
        ++starts;
        if (!failure.empty()) return Status::failure(failure);
        capturing_ = true;
        return {};
    }
    // Counts each call, also when nothing was being captured, so a needless stop can be noticed.
    void stop() override {
        capturing_ = false;
        ++stops;
    }
    bool capturing() const override { return capturing_; }
    // Clearing after the copy hands over each sample once. Whether capture is running is not
    // checked, so a recorder that went on asking after its stop would be caught.
    void takeSamples(std::vector<float>& into) override {
        into.insert(into.end(), heard.begin(), heard.end());
        heard.clear();
    }

    std::vector<float> heard;
    std::string failure;
    int starts = 0, stops = 0;

private:
    bool capturing_ = false;
};

// At 440 Hz one period is about 100 samples, so some sample falls close enough to the crest for
// the measured peak to match the amplitude within the tolerance of 1e-3.
std::vector<float> tone(float amplitude, int count) {
    std::vector<float> s(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        s[static_cast<std::size_t>(i)] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * 440.0 * i / Microphone::sampleRate));
    return s;
}

// All values differ, so lost, repeated or swapped samples show up in a comparison. They go far
// beyond 1, which also shows that samples are kept unclipped although the level is limited.
std::vector<float> ramp(int from, int count) {
    std::vector<float> s;
    for (int i = 0; i < count; ++i) s.push_back(static_cast<float>(from + i));
    return s;
}

// 50 ms of samples: 44100 / 20 = 2205.
constexpr int kMs50 = Microphone::sampleRate / 20;

struct LevelCase {
    const char* what;
    std::vector<float> fed;  // in one poll
    float expect;
};

class VoiceRecorderLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(VoiceRecorderLevel, IsThePeakOfTheLast50Ms) {
    FakeMicrophone mic;
    VoiceRecorder rec(mic);
    ASSERT_TRUE(rec.start());
    EXPECT_EQ(rec.level(), 0.0f);
    mic.heard = GetParam().fed;
    rec.poll();
    EXPECT_NEAR(rec.level(), GetParam().expect, 1e-3);
}

// The quiet part lasts 100 ms, so the last 50 ms lie wholly inside it, even though everything
// arrives in one poll.
std::vector<float> loudThenQuiet() {
    std::vector<float> s = tone(0.9f, kMs50);
    const std::vector<float> quiet = tone(0.1f, 2 * kMs50);
    s.insert(s.end(), quiet.begin(), quiet.end());
    return s;
}

std::vector<float> clippedBurst() {
    std::vector<float> s(static_cast<std::size_t>(kMs50), 0.0f);
    // Both signs go beyond full scale, and the burst lies within the first 400 of 2205 samples, so
    // the window still covers it. The meter must show 1.0 and not 2.5.
    for (int i = 100; i < 400; ++i) s[static_cast<std::size_t>(i)] = (i % 2 ? 1.7f : -2.5f);
    return s;
}

// The last argument makes the test names from what, which is why these use underscores: gtest
// allows no spaces there.
INSTANTIATE_TEST_SUITE_P(Signals, VoiceRecorderLevel,
                         ::testing::Values(LevelCase{"silence", std::vector<float>(4410, 0.0f), 0.0f},
                                           LevelCase{"tone", tone(0.5f, 4410), 0.5f},
                                           LevelCase{"negative_peak", {0.1f, -0.7f, 0.2f}, 0.7f},
                                           // What a converter can hand over from a hot input stays within the meter.
                                           LevelCase{"clipped_burst", clippedBurst(), 1.0f},
                                           // The loud part is more than 50 ms back, so only the quiet one counts.
                                           LevelCase{"old_peak_forgotten", loudThenQuiet(), 0.1f}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(VoiceRecorder, LevelHoldsWhenNothingNewWasHeardAndFallsToZeroWhenStopped) {
    FakeMicrophone mic;
    VoiceRecorder rec(mic);
    ASSERT_TRUE(rec.start());
    mic.heard = tone(0.6f, 1000);
    rec.poll();
    const float heard = rec.level();
    EXPECT_GT(heard, 0.5f);
    rec.poll();  // a frame in which the device delivered nothing
    EXPECT_EQ(rec.level(), heard);
    // A quiet poll right after a loud one still shows the loud one: it is within 50 ms.
    mic.heard = tone(0.05f, 500);
    rec.poll();
    // The two polls brought 1000 and 500 samples, together fewer than the 2205 in 50 ms, so the
    // loud ones are still in the window.
    EXPECT_EQ(rec.level(), heard);
    rec.stop();
    EXPECT_EQ(rec.level(), 0.0f);
}

TEST(VoiceRecorder, KeepsSamplesInOrderAcrossPollsAndWhatCameBeforeStop) {
    FakeMicrophone mic;
    mic.heard = {-9, -9};  // left over from before the take
    VoiceRecorder rec(mic);
    // start() has to throw away what the microphone already held; the two -9 values must not
    // appear in the samples compared below.
    ASSERT_TRUE(rec.start());
    EXPECT_TRUE(rec.recording());
    EXPECT_TRUE(mic.capturing());
    mic.heard = ramp(0, 300);
    rec.poll();
    // A second poll with nothing new must not add the earlier samples again.
    rec.poll();
    mic.heard = ramp(300, 1);
    rec.poll();
    mic.heard = ramp(301, 140);  // heard after the last frame, taken by stop()
    rec.stop();
    EXPECT_FALSE(rec.recording());
    EXPECT_FALSE(mic.capturing());
    EXPECT_FALSE(rec.reachedLimit());
    EXPECT_EQ(rec.samples(), ramp(0, 441));
    // 300 + 1 + 140 samples make 441, which is 10 ms at 44100 per second.
    EXPECT_DOUBLE_EQ(rec.elapsedMs(), 10.0);

    mic.heard = ramp(1000, 5);  // nothing is taken once stopped
    rec.poll();
    EXPECT_EQ(rec.samples().size(), 441u);
    const std::vector<float> taken = rec.takeSamples();
    EXPECT_EQ(taken, ramp(0, 441));
    EXPECT_TRUE(rec.samples().empty());
    // The elapsed time goes back to zero once the samples are handed over.
    EXPECT_EQ(rec.elapsedMs(), 0.0);
}

TEST(VoiceRecorder, StopsItselfAtTheLimitKeepingExactlyTheLimit) {
    FakeMicrophone mic;
    VoiceRecorder rec(mic, 100);  // 4410 samples
    ASSERT_TRUE(rec.start());
    mic.heard = ramp(0, 4000);
    rec.poll();
    EXPECT_TRUE(rec.recording());
    EXPECT_FALSE(rec.reachedLimit());
    // With 4000 samples already kept, only 410 of these 1000 fit under the limit of 4410; the rest
    // must be dropped.
    mic.heard = ramp(4000, 1000);
    rec.poll();
    EXPECT_FALSE(rec.recording());
    EXPECT_TRUE(rec.reachedLimit());
    EXPECT_FALSE(mic.capturing());
    EXPECT_EQ(rec.samples(), ramp(0, 4410));
    EXPECT_DOUBLE_EQ(rec.elapsedMs(), 100.0);
    EXPECT_EQ(rec.level(), 0.0f);
    rec.stop();  // already stopped: nothing changes
    EXPECT_TRUE(rec.reachedLimit());
    EXPECT_EQ(rec.samples().size(), 4410u);

    // A new take starts afresh.
    ASSERT_TRUE(rec.start());
    EXPECT_FALSE(rec.reachedLimit());
    EXPECT_TRUE(rec.samples().empty());
    mic.heard = ramp(7, 10);
    rec.poll();
    EXPECT_EQ(rec.samples(), ramp(7, 10));
}

TEST(VoiceRecorder, TheDefaultLimitIsAMinute) {
    FakeMicrophone mic;
    VoiceRecorder rec(mic);
    ASSERT_TRUE(rec.start());
    const int second = Microphone::sampleRate;
    // The 59 seconds stay below the limit. The next poll brings two more, which would make 61, so
    // the take must be cut in the middle of that batch at exactly 60000 ms.
    for (int s = 0; s < 59; ++s) {
        mic.heard.assign(static_cast<std::size_t>(second), 0.25f);
        rec.poll();
    }
    EXPECT_TRUE(rec.recording());
    mic.heard.assign(static_cast<std::size_t>(2 * second), 0.25f);
    rec.poll();
    EXPECT_TRUE(rec.reachedLimit());
    EXPECT_DOUBLE_EQ(rec.elapsedMs(), 60000.0);
}

TEST(VoiceRecorder, AFailedStartIsHandedOnAndLeavesItNotRecording) {
    FakeMicrophone mic;
    VoiceRecorder rec(mic);
    ASSERT_TRUE(rec.start());
    mic.heard = ramp(0, 50);
    // No poll came before this, so the 50 samples are taken by stop() itself.
    rec.stop();
    ASSERT_EQ(rec.samples().size(), 50u);

    mic.failure = "The microphone may not be used.";
    const Status s = rec.start();
    EXPECT_FALSE(s);
    EXPECT_EQ(s.error(), "The microphone may not be used.");
    EXPECT_FALSE(rec.recording());
    EXPECT_FALSE(rec.reachedLimit());
    EXPECT_TRUE(rec.samples().empty());  // the old take went with the attempt
    // New samples are offered after the failed start to show that poll() leaves them alone when no
    // take is running.
    mic.heard = ramp(0, 50);
    rec.poll();
    EXPECT_TRUE(rec.samples().empty());
}

TEST(VoiceRecorder, DestroyedWhileRecordingStopsTheMicrophone) {
    FakeMicrophone mic;
    {
        // The inner scope destroys the recorder while the microphone lives on, so its state can be
        // checked afterwards.
        VoiceRecorder rec(mic);
        ASSERT_TRUE(rec.start());
        ASSERT_TRUE(mic.capturing());
    }
    EXPECT_FALSE(mic.capturing());
    // The count already includes the stop from the first recorder, so the idle one is compared
    // with this value and not with zero.
    const int stops = mic.stops;
    { VoiceRecorder idle(mic); }
    EXPECT_EQ(mic.stops, stops);  // an idle one leaves the microphone alone
}

}  // namespace
}  // namespace rt
