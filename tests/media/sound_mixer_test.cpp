#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/base/log.h"
#include "sound_test_support.h"

namespace rt::soundtest {
namespace {

constexpr std::int64_t kSettle = Mixer::kSmoothFrames;  // after this, a change has fully taken hold

struct RepeatCase {
    int repeats;
    int passes;
};

class MixerRepeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(MixerRepeats, AVoiceEndsAfterItsPassesAndRaisesItsNoticeOnce) {
    const auto [repeats, passes] = GetParam();
    const std::int64_t length = 441;  // 10 ms
    VirtualMix mix;
    int ended = 0;
    const VoiceId v = mix.mixer.play(constantSound(0.5f, length), {.repeats = repeats}, [&] { ++ended; });
    ASSERT_NE(v, 0u);

    mix.to(passes * length - 1);
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(mix.mixer.playing(v));
    mix.to(passes * length);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(mix.mixer.playing(v));
    mix.by(5 * length);
    EXPECT_EQ(ended, 1);

    EXPECT_FLOAT_EQ(mix.left(passes * length - 1), 0.5f);  // sounding to the very last frame
    EXPECT_EQ(mix.peak(passes * length, passes * length + length), 0.0f);
    EXPECT_EQ(mix.mixer.voicesInUse(), 0);
}

INSTANTIATE_TEST_SUITE_P(Counts, MixerRepeats,
                         ::testing::Values(RepeatCase{0, 1}, RepeatCase{1, 1}, RepeatCase{3, 3},
                                           RepeatCase{1000, 1000}));

TEST(Mixer, GlobalVolumeZeroSilencesTheMixWhileVoicesGoOn) {
    VirtualMix mix;
    int ended = 0;
    mix.mixer.play(constantSound(0.3f, 44100), {}, [&] { ++ended; });
    mix.mixer.play(constantSound(0.2f, 44100));
    mix.to(1000);
    EXPECT_FLOAT_EQ(mix.left(999), 0.5f);

    mix.mixer.setMasterVolume(0);
    mix.by(10000);
    EXPECT_EQ(mix.peak(1000 + kSettle, 11000), 0.0f);
    EXPECT_GT(mix.left(1000), 0.0f);  // faded, not cut

    mix.mixer.setMasterVolume(1);
    mix.to(20000);
    EXPECT_FLOAT_EQ(mix.left(19999), 0.5f);
    // Silence did not hold the voices back: they end when they would have.
    mix.to(44099);
    EXPECT_EQ(ended, 0);
    mix.to(44100);
    EXPECT_EQ(ended, 1);
}

TEST(Mixer, PerVoiceVolumeScalesAndVoicesAdd) {
    VirtualMix mix;
    const VoiceId a = mix.mixer.play(constantSound(0.4f, 44100), {.volume = 0.5f});
    const VoiceId b = mix.mixer.play(constantSound(0.4f, 44100), {.volume = 0.25f});
    mix.to(1000);
    EXPECT_FLOAT_EQ(mix.left(0), 0.3f);
    EXPECT_FLOAT_EQ(mix.right(999), 0.3f);

    mix.mixer.setVolume(a, 1.0f);
    mix.mixer.setVolume(b, 0.0f);
    mix.by(2000);
    EXPECT_FLOAT_EQ(mix.left(1000 + kSettle), 0.4f);
    EXPECT_FLOAT_EQ(mix.left(2999), 0.4f);

    mix.mixer.setVolume(a, -3.0f);  // nonsense is silence, not an inverted wave
    mix.by(1000);
    EXPECT_EQ(mix.peak(3000 + kSettle, 4000), 0.0f);
}

TEST(Mixer, TheMixIsClippedToFullScale) {
    VirtualMix mix;
    for (int i = 0; i < 4; ++i) mix.mixer.play(constantSound(0.5f, 1000));
    mix.to(100);
    EXPECT_FLOAT_EQ(mix.left(50), 1.0f);
}

TEST(Mixer, AStoppedVoiceFallsSilentAndNeverRaisesItsNotice) {
    VirtualMix mix;
    int ended = 0;
    const VoiceId v = mix.mixer.play(constantSound(0.5f, 4410), {}, [&] { ++ended; });
    mix.to(1000);
    mix.mixer.stop(v);
    EXPECT_FALSE(mix.mixer.playing(v));
    mix.by(10000);
    EXPECT_EQ(mix.peak(1000 + kSettle, 11000), 0.0f);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(mix.mixer.voicesInUse(), 0);

    // Stopped before it was ever mixed: same.
    const VoiceId w = mix.mixer.play(constantSound(0.5f, 441), {}, [&] { ++ended; });
    mix.mixer.stop(w);
    mix.by(2000);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(mix.peak(11000, 13000), 0.0f);
    mix.mixer.stop(w);  // again, and an unknown voice: nothing happens
    mix.mixer.stop(12345);
}

TEST(Mixer, NoticesComeOnTheCallingThreadInTheOrderVoicesEnded) {
    VirtualMix mix;
    std::vector<std::string> order;
    mix.mixer.play(constantSound(0.1f, 300), {}, [&] { order.push_back("long"); });
    mix.mixer.play(constantSound(0.1f, 100), {}, [&] { order.push_back("short"); });
    mix.mixer.play(constantSound(0.1f, 200), {}, [&] { order.push_back("middle"); });
    mix.to(1000);  // all three end inside one advance
    EXPECT_EQ(order, (std::vector<std::string>{"short", "middle", "long"}));
}

TEST(Mixer, AnEndCallbackCanStopAVoiceWhoseNoticeIsAlreadyDue) {
    VirtualMix mix;
    std::vector<std::string> order;
    VoiceId later = 0;
    mix.mixer.play(constantSound(0.1f, 100), {}, [&] {
        order.push_back("first");
        mix.mixer.stop(later);
    });
    later = mix.mixer.play(constantSound(0.1f, 200), {}, [&] { order.push_back("second"); });
    mix.to(1000);
    EXPECT_EQ(order, std::vector<std::string>{"first"});
}

TEST(Mixer, AnEndCallbackCanStartTheNextVoice) {
    // As looping music does: at the end of the last repeat, play again.
    VirtualMix mix;
    auto sound = constantSound(0.25f, 441);
    int starts = 1;
    std::function<void()> again = [&] {
        if (++starts <= 3) mix.mixer.play(sound, {}, again);
    };
    mix.mixer.play(sound, {}, again);
    for (int i = 1; i <= 5; ++i) mix.to(441 * i);
    EXPECT_EQ(starts, 4);
    // Each new voice begins at the next advance; nothing overlaps.
    EXPECT_FLOAT_EQ(mix.peak(0, 441 * 3), 0.25f);
}

TEST(Mixer, AStartOffsetSkipsIntoTheFirstPassOnly) {
    VirtualMix mix;
    const std::int64_t n = 44100;
    const std::int64_t offset = 4410;  // 100 ms
    int ended = 0;
    mix.mixer.play(rampSound(n), {.offsetMs = 100, .repeats = 2}, [&] { ++ended; });
    mix.to(1000);
    EXPECT_FLOAT_EQ(mix.left(kSettle), static_cast<float>(offset + kSettle) / n);  // after the fade-in
    EXPECT_FLOAT_EQ(mix.left(999), static_cast<float>(offset + 999) / n);
    EXPECT_LT(mix.left(0), 0.01f);  // it fades in rather than starting mid-wave

    const std::int64_t firstPass = n - offset;
    mix.to(firstPass + 10);
    EXPECT_FLOAT_EQ(mix.left(firstPass + 5), 5.0f / n);  // the second pass starts at 0
    mix.to(firstPass + n - 1);
    EXPECT_EQ(ended, 0);
    mix.to(firstPass + n);
    EXPECT_EQ(ended, 1);
}

TEST(Mixer, SeekMovesAPlayingVoiceAndRefusesAFinishedOne) {
    VirtualMix mix;
    const std::int64_t n = 44100;
    const VoiceId v = mix.mixer.play(rampSound(n));
    mix.to(1000);
    EXPECT_TRUE(mix.mixer.seek(v, 500));  // to frame 22050
    mix.to(2000);
    EXPECT_FLOAT_EQ(mix.left(1000 + kSettle + 10), static_cast<float>(22050 + kSettle + 10) / n);

    EXPECT_TRUE(mix.mixer.seek(v, 1e300));  // far past the end: the voice ends
    mix.by(100);
    EXPECT_FALSE(mix.mixer.playing(v));
    EXPECT_FALSE(mix.mixer.seek(v, 100));
}

TEST(Mixer, WhenEveryVoiceIsBusyAPlayIsRefusedAndLogged) {
    Log::instance().keepInMemory(true);
    Log::instance().clearMemory();
    Mixer mixer(2);
    VirtualAudioOutput out(mixer);
    auto sound = constantSound(0.1f, 441);
    EXPECT_NE(mixer.play(sound), 0u);
    EXPECT_NE(mixer.play(sound), 0u);
    EXPECT_EQ(mixer.play(sound), 0u);
    EXPECT_TRUE(Log::instance().contains("all 2 voices are busy"));
    EXPECT_EQ(mixer.play(nullptr), 0u);

    out.advanceTo(20000);  // both ended; their slots are free again
    EXPECT_NE(mixer.play(sound), 0u);
    Log::instance().keepInMemory(false);
}

}  // namespace
}  // namespace rt::soundtest
