#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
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

std::shared_ptr<const SoundBuffer> namedSound(const std::string& name, std::int64_t frames) {
    return std::make_shared<const SoundBuffer>(name, std::vector<float>(static_cast<std::size_t>(frames * 2), 0.1f));
}

// "name@ms/volume/repeats left" for each voice listed, in the listed order.
std::vector<std::string> listed(const Mixer& mixer) {
    std::vector<std::string> out;
    for (const VoiceInfo& v : mixer.voices()) {
        char text[160];
        std::snprintf(text, sizeof text, "%s@%.2f/%.2f/%d", v.sound.c_str(), v.positionMs, v.volume, v.repeatsLeft);
        out.emplace_back(text);
    }
    return out;
}

TEST(MixerVoices, ListedInStartOrderWithTheirPlaceInThePassAndTheirVolume) {
    Mixer mixer(3);
    VirtualAudioOutput out(mixer);
    const VoiceId a = mixer.play(namedSound("a", 44100));
    const VoiceId b = mixer.play(namedSound("b", 4410), {.volume = 0.5f, .offsetMs = 20, .repeats = 3});
    // Not mixed yet: each is where it will start.
    EXPECT_EQ(listed(mixer), (std::vector<std::string>{"a@0.00/1.00/0", "b@20.00/0.50/2"}));

    out.advanceTo(150000);  // b: 80 ms of its first pass, then 70 ms into the second
    EXPECT_EQ(listed(mixer), (std::vector<std::string>{"a@150.00/1.00/0", "b@70.00/0.50/1"}));

    // a's slot comes free; the voice started after it goes in that slot but is listed last.
    mixer.stop(a);
    out.advanceTo(160000);
    const VoiceId c = mixer.play(namedSound("c", 44100), {.offsetMs = 10});
    mixer.setVolume(b, 0.25f);
    EXPECT_EQ(listed(mixer), (std::vector<std::string>{"b@80.00/0.25/1", "c@10.00/1.00/0"}));
    out.advanceTo(250000);
    EXPECT_EQ(listed(mixer), (std::vector<std::string>{"b@70.00/0.25/0", "c@100.00/1.00/0"}));
    const auto voices = mixer.voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_EQ(voices[0].id, b);
    EXPECT_EQ(voices[1].id, c);
}

TEST(MixerVoices, StoppedAndEndedVoicesLeaveTheListAtOnce) {
    Mixer mixer;
    VirtualAudioOutput out(mixer);
    const VoiceId held = mixer.play(namedSound("held", 44100));
    const VoiceId stopped = mixer.play(namedSound("stopped", 44100));
    mixer.play(namedSound("short", 882));
    const VoiceId never = mixer.play(namedSound("never", 44100));
    mixer.stop(never);  // before it was ever mixed
    out.advanceTo(10000);
    mixer.stop(stopped);  // still fading out on the audio side
    EXPECT_EQ(listed(mixer), (std::vector<std::string>{"held@10.00/1.00/0", "short@10.00/1.00/0"}));

    out.advanceTo(30000);  // "short" has played out
    EXPECT_EQ(listed(mixer), (std::vector<std::string>{"held@30.00/1.00/0"}));
    mixer.stopAll();
    EXPECT_TRUE(mixer.voices().empty());
    EXPECT_FALSE(mixer.playing(held));
}

// The audio side moves a voice's place and its pass together; a list taken meanwhile on
// another thread must never show one without the other, so the place in the whole voice
// (passes played, then the place in this pass) only goes forwards.
TEST(MixerVoices, AListTakenWhileTheAudioThreadMixesIsNeverTorn) {
    Mixer mixer;
    constexpr std::int64_t length = 300;
    constexpr int passes = 1000000;
    constexpr std::size_t block = 128;
    mixer.play(namedSound("loop", length), {.repeats = passes});
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> out(2 * block);
        // Well before the last pass, so the voice is there for every list.
        for (std::int64_t i = 0; i < passes * length / 2 / std::int64_t(block) && !stop; ++i)
            mixer.render(out.data(), block);
    });
    double last = -1;
    std::string fault;
    for (int taken = 0; taken < 20000 && fault.empty(); ++taken) {
        const auto voices = mixer.voices();
        if (voices.size() != 1) {
            fault = std::to_string(voices.size()) + " voices listed";
            break;
        }
        const double frames = voices[0].positionMs * kMixRate / 1000.0;
        const double whole = double(passes - 1 - voices[0].repeatsLeft) * length + frames;
        if (whole < last || frames > length + 0.5)
            fault = "list " + std::to_string(taken) + ": at frame " + std::to_string(whole) + " of the voice after " +
                    std::to_string(last);
        last = whole;
    }
    stop = true;
    audio.join();
    EXPECT_EQ(fault, "");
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
