/*
 * Checks that recorded mono samples survive the trip into an Ogg Vorbis file and back, and that
 * failed writes and damaged files give errors naming the path. Synthetic speech goes through
 * writeVoiceFile() and returns either directly through loadSoundFile() or through VoiceLoad, which
 * decodes on a runner and reports when the completion queue is drained. Each test works in its own
 * temporary folder, so files left by one cannot affect another. Where threads are used, the worker
 * must be waited for before the queue is drained, or there may be nothing to report yet.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <thread>
#include <vector>

#include "runtime/base/completion_queue.h"
#include "runtime/media/sound/sound_file.h"
#include "runtime/media/sound/voice_file.h"
#include "sound_measure.h"
#include "sound_test_support.h"

namespace rt::soundtest {
namespace {

// A voice-like signal: a wandering fundamental with falling harmonics, in syllables of about
// a quarter second with short gaps, peaking near 0.5.
std::vector<float> speechLike(double seconds, int rate) {
    // The length is cut to whole samples: 0.01 seconds at 44100 gives 441.
    std::vector<float> out(static_cast<std::size_t>(seconds * rate));
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double f0 = 150 + 30 * std::sin(2 * std::numbers::pi * 0.7 * t);
        // The phase is summed up step by step because f0 wanders between 120 and 180 Hz.
        // Multiplying the current f0 by t would make the pitch swing further and further from the
        // intended one as t grows.
        phase += 2 * std::numbers::pi * f0 / rate;
        double v = 0;
        for (int h = 1; h <= 8; ++h) v += std::sin(h * phase) / h;
        // Each 0.3 s period holds 0.22 s of sound and then silence. The half sine starts and ends
        // at zero, so syllables have no hard edges. At t = 0.41 the remainder is 0.11 and the
        // factor 1; at t = 0.25 it is 0.
        const double syllable = std::fmod(t, 0.3) < 0.22 ? std::sin(std::numbers::pi * std::fmod(t, 0.3) / 0.22) : 0;
        out[i] = static_cast<float>(0.28 * v * syllable);
    }
    return out;
}

// The vector must not be empty, as 0 / 0 would give NaN. Summing in double keeps precision over
// the many small squares.
double rmsOfMono(const std::vector<float>& v) {
    double sum = 0;
    for (float s : v) sum += double(s) * s;
    return std::sqrt(sum / static_cast<double>(v.size()));
}

// Looks only at the folder itself, not into subfolders. The prefix has to match the one the writer
// gives its temporary files; otherwise the checks built on this would pass without testing
// anything.
bool hasTemporaries(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".partial-")) return true;
    return false;
}

struct RoundTripCase {
    const char* what;
    int rate;
    double seconds;
};

class VoiceFileRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(VoiceFileRoundTrip, KeepsLengthAndLevel) {
    const auto& c = GetParam();
    TempFolder dir;
    const auto mono = speechLike(c.seconds, c.rate);
    const auto path = dir / "book1-page3.ogg";
    ASSERT_TRUE(writeVoiceFile(path, mono, c.rate)) << c.what;
    EXPECT_FALSE(hasTemporaries(dir.path()));

    auto back = loadSoundFile(path.string(), "my voice");
    ASSERT_TRUE(back) << back.error();
    // The tolerance is absolute, so even the 10 ms recording must come back with at least 5 ms and
    // not as an empty sound.
    EXPECT_NEAR(back.value()->durationMs(), c.seconds * 1000, 5) << c.what;
    // Both sides carry the voice, at about the level it was recorded with.
    const double level = rmsOf(*back.value(), 0, back.value()->frames());
    // Comparing a ratio makes the tolerance ten percent of the level, whatever the loudness.
    EXPECT_NEAR(level / rmsOfMono(mono), 1.0, 0.1) << c.what;
    EXPECT_LT(peakOf(*back.value()), 0.8) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Rates, VoiceFileRoundTrip,
                         ::testing::Values(RoundTripCase{"the microphone's rate", 44100, 3.0},
                                           RoundTripCase{"a lower rate is brought to the mix rate", 22050, 2.0},
                                           RoundTripCase{"a recording shorter than a Vorbis block", 44100, 0.01}));

TEST(VoiceFile, SamplesBeyondFullScaleAreClippedNotWrapped) {
    TempFolder dir;
    std::vector<float> loud(44100, 0.0f);
    // The sign flips every 50 samples, which makes a 441 Hz square wave at four times full scale.
    for (std::size_t i = 0; i < loud.size(); ++i) loud[i] = (i / 50) % 2 ? 4.0f : -4.0f;
    // Comparisons with NaN are false, so a simple range check lets it through. If it reached the
    // decoded sound and made the level NaN, the check for more than 0.8 would fail too.
    loud[10] = std::nanf("");
    ASSERT_TRUE(writeVoiceFile(dir / "loud.ogg", loud));
    auto back = loadSoundFile((dir / "loud.ogg").string());
    ASSERT_TRUE(back) << back.error();
    EXPECT_LT(peakOf(*back.value()), 1.3);  // a square wave at full scale, with the codec's ringing
    // A square wave clipped to full scale has an RMS near 1, so 0.8 leaves room for the codec but
    // not for a sound that was muted or turned down.
    EXPECT_GT(rmsOf(*back.value(), 0, back.value()->frames()), 0.8);
}

struct FailedWriteCase {
    const char* what;
    std::vector<float> mono;
    int rate;
    // A piece of text the error must contain, so that a write failing for some other reason does
    // not pass.
    const char* because;
};

class VoiceFileFailedWrite : public ::testing::TestWithParam<FailedWriteCase> {};

// A good recording is written first, so that the failed write to the same path has something to
// lose. The old file must keep its size and still load with its full second of sound.
TEST_P(VoiceFileFailedWrite, LeavesTheOldFileAndNoTemporary) {
    const auto& c = GetParam();
    TempFolder dir;
    const auto path = dir / "book2-page1.ogg";
    const auto old = speechLike(1.0, 44100);
    ASSERT_TRUE(writeVoiceFile(path, old));
    const auto before = std::filesystem::file_size(path);

    const Status s = writeVoiceFile(path, c.mono, c.rate);
    ASSERT_FALSE(s) << c.what;
    EXPECT_NE(s.error().find(path.string()), std::string::npos) << s.error();
    EXPECT_NE(s.error().find(c.because), std::string::npos) << s.error();
    EXPECT_FALSE(hasTemporaries(dir.path())) << c.what;
    EXPECT_EQ(std::filesystem::file_size(path), before) << c.what;
    auto back = loadSoundFile(path.string());
    ASSERT_TRUE(back) << back.error();
    EXPECT_NEAR(back.value()->durationMs(), 1000, 5);
}

// The encoder case is the one that puts the clean-up to work, since the temporary file already
// exists when it fails.
INSTANTIATE_TEST_SUITE_P(Failures, VoiceFileFailedWrite,
                         ::testing::Values(FailedWriteCase{"nothing recorded", {}, 44100, "empty"},
                                           // The encoder refuses the rate after the temporary file was made.
                                           FailedWriteCase{"a rate Vorbis cannot take", std::vector<float>(1000, 0.1f),
                                                           2000000, "encoder"},
                                           FailedWriteCase{"no rate", std::vector<float>(1000, 0.1f), 0, "rate"}));

// The folder "gone" is never created, and the writer must report that instead of creating it.
TEST(VoiceFile, AWriteIntoAMissingFolderFailsAndNamesIt) {
    TempFolder dir;
    const auto path = dir / "gone" / "book1-page1.ogg";
    const Status s = writeVoiceFile(path, speechLike(0.2, 44100));
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find(path.string()), std::string::npos) << s.error();
}

// ---- reading back off the main thread ----

class ThreadRunner {
public:
    // A std::thread destroyed while still joinable ends the program, so the threads are joined
    // here, also when a fatal check leaves the test early.
    ~ThreadRunner() {
        for (auto& t : threads_) t.join();
    }
    VoiceLoad::Runner runner() {
        // The returned function holds a pointer to this object, which must outlive it. The vector
        // has no lock, so tasks have to be started from one thread at a time.
        return [this](std::function<void()> task) { threads_.emplace_back(std::move(task)); };
    }

private:
    std::vector<std::thread> threads_;
};

// The wait is limited, so a worker that hangs fails the test instead of blocking it. ASSERT_TRUE
// returns only from this helper, so after a timeout the drain is skipped but the caller carries
// on.
void drainUntilIdle(CompletionQueue& queue) {
    ASSERT_TRUE(queue.waitIdle(std::chrono::seconds(10)));
    queue.drain();
}

TEST(VoiceLoad, DecodesOffTheMainThreadAndReportsThroughTheQueue) {
    TempFolder dir;
    ASSERT_TRUE(writeVoiceFile(dir / "v.ogg", speechLike(1.5, 44100)));
    CompletionQueue queue;
    // Declared after the queue and therefore destroyed before it: the workers are joined while the
    // queue still exists.
    ThreadRunner threads;
    const auto mainThread = std::this_thread::get_id();
    // The optional tells "no report yet" from a reported failure: got says whether the callback
    // ran, and *got whether loading succeeded.
    std::optional<Result<std::shared_ptr<const SoundBuffer>>> got;
    auto load = VoiceLoad::start(dir / "v.ogg", "my voice book 1 page 1", threads.runner(), queue,
                                 [&](Result<std::shared_ptr<const SoundBuffer>> r) {
                                     EXPECT_EQ(std::this_thread::get_id(), mainThread);
                                     got = std::move(r);
                                 });
    // The load stays pending until the drain delivers its result, even if the worker has already
    // finished decoding.
    EXPECT_TRUE(load.pending());
    EXPECT_FALSE(got);  // nothing before the drain
    drainUntilIdle(queue);
    ASSERT_TRUE(got);
    ASSERT_TRUE(*got) << got->error();
    EXPECT_EQ(got->value()->name(), "my voice book 1 page 1");
    EXPECT_NEAR(got->value()->durationMs(), 1500, 5);
    EXPECT_FALSE(load.pending());
}

TEST(VoiceLoad, ADroppedHandleNeverReports) {
    TempFolder dir;
    ASSERT_TRUE(writeVoiceFile(dir / "v.ogg", speechLike(0.5, 44100)));
    CompletionQueue queue;
    ThreadRunner threads;
    int reports = 0;
    {
        // The handle goes out of scope at the closing brace, possibly while the worker is still
        // decoding. The counter is declared outside because the callback refers to it.
        auto load = VoiceLoad::start(dir / "v.ogg", "v", threads.runner(), queue,
                                     [&](Result<std::shared_ptr<const SoundBuffer>>) { ++reports; });
    }
    auto failing =
        VoiceLoad::fail("no recording", queue, [&](Result<std::shared_ptr<const SoundBuffer>>) { ++reports; });
    failing.cancel();
    // Waiting for the worker first gives a late report the chance to show up. Without it the count
    // could be zero just because nothing had finished.
    drainUntilIdle(queue);
    EXPECT_EQ(reports, 0);
}

// Files in a recording's place that cannot be played: each fails with a message that names
// the file and says what is wrong with it.
struct DamagedCase {
    const char* what;
    // Makes the damaged content from the bytes of a good recording, so a case can spoil part of a
    // real file.
    std::function<std::string(const std::string& good)> bytes;
    const char* says;
};

class VoiceLoadDamaged : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(VoiceLoadDamaged, FailsWithAClearMessage) {
    const auto& c = GetParam();
    TempFolder dir;
    ASSERT_TRUE(writeVoiceFile(dir / "good.ogg", speechLike(1.0, 44100)));
    std::ifstream in(dir / "good.ogg", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto path = dir.write("book1-page3.ogg", c.bytes(good));

    CompletionQueue queue;
    std::optional<Result<std::shared_ptr<const SoundBuffer>>> got;
    // With an empty runner no thread is handed in, and a single drain() without waiting is enough
    // to get the result.
    auto load = VoiceLoad::start(path, "v", {}, queue, [&](auto r) { got = std::move(r); });
    queue.drain();
    ASSERT_TRUE(got) << c.what;
    ASSERT_FALSE(*got) << c.what;
    EXPECT_NE(got->error().find(path.string()), std::string::npos) << got->error();
    EXPECT_NE(got->error().find(c.says), std::string::npos) << c.what << ": " << got->error();
}

// The overwritten case keeps the file's length and replaces just its first 200 bytes. The good
// file has to be at least that long, or substr(200) throws.
INSTANTIATE_TEST_SUITE_P(
    Files, VoiceLoadDamaged,
    ::testing::Values(DamagedCase{"an empty file", [](const std::string&) { return std::string(); },
                                  "not a sound file"},
                      DamagedCase{"text in its place", [](const std::string&) { return std::string("hello, bunny\n"); },
                                  "not a sound file"},
                      DamagedCase{"only the first header page",
                                  [](const std::string& good) { return good.substr(0, 60); }, "not a sound file"},
                      DamagedCase{"the header's bytes overwritten",
                                  [](const std::string& good) { return std::string(200, 'x') + good.substr(200); },
                                  "not a sound file"}));

}  // namespace
}  // namespace rt::soundtest
