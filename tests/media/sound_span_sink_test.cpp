#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/base/log.h"
#include "runtime/media/sound/mixer_sound_sink.h"
#include "runtime/media/sound/sound_bank.h"
#include "sound_test_support.h"

namespace rt::soundtest {
namespace {

constexpr std::int64_t kSettle = Mixer::kSmoothFrames;
constexpr std::int64_t kOneSecond = 44100;

// The install folder's sounds/ with "ramp": one second whose samples tell their position.
class SpanSound : public ::testing::Test {
protected:
    SpanSound() {
        writeSoundFile(dir / "sounds" / "ramp.wav", 44100, 1, kOneSecond,
                       [](int f, int) { return static_cast<float>(f) / kOneSecond; });
        Log::instance().keepInMemory(true);
        Log::instance().clearMemory();
    }
    ~SpanSound() override { Log::instance().keepInMemory(false); }

    // The sound's value at a position, as the file holds it.
    static float at(std::int64_t frame) { return static_cast<float>(frame) / kOneSecond; }

    TempFolder dir;
    VirtualMix mix;
    SoundBank bank{dir / "sounds"};
    MixerSoundSink sink{mix.mixer, bank};
};

TEST_F(SpanSound, ASpanStartsItsSoundAtTheOffset) {
    sink.spanStart(1, "ramp", 250);  // frame 11025 of the sound
    ASSERT_NE(sink.voiceOf(1), 0u);
    mix.to(2000);
    EXPECT_FLOAT_EQ(mix.left(kSettle), at(11025 + kSettle));
    EXPECT_FLOAT_EQ(mix.left(1999), at(11025 + 1999));
}

TEST_F(SpanSound, SeekMovesTheSoundAndStopSilencesIt) {
    sink.spanStart(1, "ramp", 0);
    mix.to(4410);
    sink.spanSeek(1, 600);  // frame 26460
    mix.to(8820);
    EXPECT_FLOAT_EQ(mix.left(4410 + kSettle), at(26460 + kSettle));

    sink.spanStop(1);
    mix.to(13230);
    EXPECT_EQ(mix.peak(8820 + kSettle, 13230), 0.0f);
    EXPECT_EQ(sink.voiceOf(1), 0u);
    EXPECT_EQ(mix.mixer.voicesInUse(), 0);
    sink.spanSeek(1, 100);  // a stopped span stays silent
    mix.to(17640);
    EXPECT_EQ(mix.peak(13230, 17640), 0.0f);
}

TEST_F(SpanSound, ASpanLongerThanItsSoundPlaysAgainWhenItJumpsBackInside) {
    sink.spanStart(1, "ramp", 0);
    mix.to(kOneSecond + 4410);  // the sound has run out; the span goes on
    EXPECT_EQ(sink.voiceOf(1), 0u);
    sink.spanSeek(1, 500);
    mix.to(kOneSecond + 8820);
    EXPECT_FLOAT_EQ(mix.left(kOneSecond + 4410 + kSettle), at(22050 + kSettle));

    // Entering a span beyond the sound's end: silence, until a jump brings it back in.
    sink.spanStart(2, "ramp", 1500);
    EXPECT_EQ(sink.voiceOf(2), 0u);
    sink.spanSeek(2, 100);
    EXPECT_NE(sink.voiceOf(2), 0u);
}

TEST_F(SpanSound, TwoSpansOfOneSoundAreTwoVoices) {
    sink.spanStart(1, "ramp", 0);
    sink.spanStart(2, "ramp", 500);
    mix.to(1000);
    EXPECT_FLOAT_EQ(mix.left(999), at(999) + at(22050 + 999));
    sink.spanStop(2);
    mix.to(2000);
    EXPECT_FLOAT_EQ(mix.left(1999), at(1999));
}

TEST_F(SpanSound, AMissingSoundIsLoggedOnceAndPlaysNothing) {
    sink.spanStart(1, "nope", 0);
    sink.spanStart(2, "nope", 0);
    EXPECT_EQ(sink.voiceOf(1), 0u);
    EXPECT_EQ(mix.mixer.voicesInUse(), 0);
    int lines = 0;
    for (const auto& l : Log::instance().lines()) lines += l.find("no file nope.ogg or nope.wav") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(SpanSound, NamesThatCouldLeaveTheSoundsFolderAreRefused) {
    // A real sound file one folder up: a name must not reach it.
    writeSoundFile(dir / "outside.wav", 44100, 1, 100, [](int, int) { return 0.5f; });
    const std::vector<std::string> names{
        "", "../outside", "..", "a/b", "sub\\ramp", "ra\nmp", std::string("ra\0mp", 5), "x\x7f"};
    for (const std::string& name : names) {
        Log::instance().clearMemory();
        sink.spanStart(7, name, 0);
        EXPECT_EQ(sink.voiceOf(7), 0u) << name;
        EXPECT_TRUE(Log::instance().contains("refused")) << name;
        EXPECT_EQ(bank.find(name), nullptr) << name;
    }
    for (const auto& l : Log::instance().lines()) EXPECT_EQ(l.find('\n'), std::string::npos);
}

TEST_F(SpanSound, TheBankPrefersOggAndKeepsWhatItLoaded) {
    writeSoundFile(dir / "sounds" / "both.wav", 44100, 1, 100, [](int, int) { return 0.1f; });
    writeSoundFile(
        dir / "sounds" / "both.ogg", 44100, 1, 300, [](int, int) { return 0.1f; }, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    auto first = bank.find("both");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frames(), 300);

    std::filesystem::remove(dir / "sounds" / "both.ogg");
    EXPECT_EQ(bank.find("both"), first);  // decoded once
    bank.clear();
    EXPECT_EQ(bank.find("both")->frames(), 100);
}

TEST_F(SpanSound, PreloadedSoundsArriveThroughTheQueueAsWorkInFlight) {
    writeSoundFile(
        dir / "sounds" / "other.ogg", 44100, 2, 500, [](int, int) { return 0.1f; }, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    std::filesystem::create_directories(dir / "sounds" / "ignored");
    std::ofstream(dir / "sounds" / "readme.txt") << "not a sound";
    CompletionQueue queue;
    bank.preloadAll(queue);
    ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10)));
    EXPECT_EQ(queue.queued(), 2u);   // one completion a sound; the folder and the text are passed over
    EXPECT_FALSE(bank.has("ramp"));  // not before the main thread takes it
    queue.drain();
    EXPECT_TRUE(bank.has("ramp"));
    EXPECT_TRUE(bank.has("other"));

    std::filesystem::remove_all(dir / "sounds");
    EXPECT_NE(bank.find("other"), nullptr);  // no disk needed any more
}

// Over a budget of decoded bytes, the bank lets go of the sounds asked for longest ago, but
// never one a voice still holds or one a held preload asked for.
TEST_F(SpanSound, OverItsBudgetTheBankDropsTheOldestSoundsNoOneHolds) {
    // Four sounds of 1000 frames, 8000 bytes each once decoded (stereo floats).
    for (const char* name : {"a", "b", "c", "d"})
        writeSoundFile(dir / "sounds" / (std::string(name) + ".wav"), 44100, 1, 1000, [](int, int) { return 0.1f; });
    CompletionQueue queue;
    auto preloaded = bank.preload({"d"}, queue);
    ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10)));
    queue.drain();
    auto held = bank.find("a");  // as a voice holds what it plays
    bank.find("b");
    bank.find("c");
    EXPECT_EQ(bank.decodedBytes(), 32000u);

    bank.setBudget(16000);
    // "d" is the oldest but its preload is held, "a" a voice holds: "b" then "c" go.
    EXPECT_TRUE(bank.has("a"));
    EXPECT_FALSE(bank.has("b"));
    EXPECT_FALSE(bank.has("c"));
    EXPECT_TRUE(bank.has("d"));

    // Dropping the preload and the voice frees them; what is asked for again comes back.
    preloaded.cancel();
    held.reset();
    const std::size_t before = bank.decodedOnMainThread();
    ASSERT_NE(bank.find("b"), nullptr);
    EXPECT_EQ(bank.decodedOnMainThread(), before + 1);
    EXPECT_LE(bank.decodedBytes(), 16000u);
    EXPECT_TRUE(bank.has("b"));  // the newest stays
}

// Trimmed once, the bank lets go of the sounds used longest ago down to the amount asked, the
// held ones staying; its budget is what it was.
TEST_F(SpanSound, TrimmedOnceTheBankDropsTheOldestUnheldSoundsAndKeepsItsBudget) {
    for (const char* name : {"a", "b", "c", "d"})
        writeSoundFile(dir / "sounds" / (std::string(name) + ".wav"), 44100, 1, 1000, [](int, int) { return 0.1f; });
    CompletionQueue queue;
    auto preloaded = bank.preload({"d"}, queue);
    ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10)));
    queue.drain();
    auto held = bank.find("a");
    bank.find("b");
    bank.find("c");

    bank.trimTo(24000);  // one sound's worth: the oldest free one, "b"
    EXPECT_FALSE(bank.has("b"));
    EXPECT_TRUE(bank.has("c"));
    bank.trimTo(0);  // all that nothing holds
    EXPECT_FALSE(bank.has("c"));
    EXPECT_TRUE(bank.has("a"));
    EXPECT_TRUE(bank.has("d"));
    EXPECT_EQ(bank.decodedBytes(), 16000u);

    // No budget was set: sounds asked for again stay, however many.
    bank.find("b");
    bank.find("c");
    EXPECT_EQ(bank.decodedBytes(), 32000u);
}

}  // namespace
}  // namespace rt::soundtest
