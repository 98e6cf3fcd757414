/*
 * Writes small sound files with known contents into a temporary folder, loads them with
 * loadSoundFile and compares the samples that come back with the same wave computed directly. The
 * table of cases drives one parameterised test: each row gives a source function at the file's own
 * rate and an expected function at 44100 Hz. Ogg Vorbis has its own test because its loss is
 * measured as a largest error. The remaining tests check the error text for inputs that cannot be
 * loaded, including a pipe, where the load must also return in time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "runtime/media/sound/sound_file.h"
#include "sound_test_support.h"
#include "support/fifo.h"

namespace rt::soundtest {
namespace {

// The phase depends on frame / rate, so equal times give equal values at different rates: frame
// 220 at 22050 Hz matches frame 440 at 44100 Hz. The peak is 0.5, well below full scale.
float sine(double hz, int rate, int frame) {
    return static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * frame / rate));
}

// What a decoded file should look like: its length at 44100 Hz and its value at a frame.
struct DecodeCase {
    const char* what;
    const char* file;
    int rate, channels, frames, format;
    std::function<float(int, int)> source;  // (frame, channel) at the file's rate
    std::int64_t expectFrames;
    std::function<std::pair<float, float>(std::int64_t)> expect;  // (left, right) at 44100 Hz
    // Largest difference allowed per sample; 0 demands exact equality.
    float tolerance;
};

class SoundDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(SoundDecoding, GivesStereoAtTheMixRate) {
    const DecodeCase& c = GetParam();
    TempFolder dir;
    writeSoundFile(dir / c.file, c.rate, c.channels, c.frames, c.source, c.format);
    auto r = loadSoundFile((dir / c.file).string(), "tone");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value()->name(), "tone");
    // One frame of slack leaves room for rounding when the rate is converted.
    EXPECT_NEAR(static_cast<double>(r.value()->frames()), static_cast<double>(c.expectFrames), 1.0);
    // Away from the ends, where a resampler's filter sees only half its input.
    for (std::int64_t f = 200; f < r.value()->frames() - 200; f += 97) {
        // A 1000-frame clip is checked at seven frames, 200 to 782. A clip of 400 frames or fewer
        // would pass with no sample compared, so keep new cases longer.
        const auto [l, rr] = c.expect(f);
        // Samples are interleaved: the left one of frame f is at 2 * f, the right one just after
        // it.
        ASSERT_NEAR(r.value()->data()[2 * f], l, c.tolerance) << c.what << " left, frame " << f;
        ASSERT_NEAR(r.value()->data()[2 * f + 1], rr, c.tolerance) << c.what << " right, frame " << f;
    }
}

const DecodeCase kDecodeCases[] = {
    {"stereo float WAV at the mix rate comes through untouched", "a.wav", 44100, 2, 4410,
     SF_FORMAT_WAV | SF_FORMAT_FLOAT,
     [](int f, int ch) { return ch == 0 ? sine(440, 44100, f) : -sine(440, 44100, f); }, 4410,
     [](std::int64_t f) {
         return std::pair{sine(440, 44100, static_cast<int>(f)), -sine(440, 44100, static_cast<int>(f))};
     },
     0},
    {"16-bit mono goes to both sides", "b.wav", 44100, 1, 4410, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
     [](int f, int) { return sine(440, 44100, f); }, 4410,
     [](std::int64_t f) {
         // The tolerance of 1e-4 covers 16-bit rounding, whose step is 1/32768, about 0.00003.
         return std::pair{sine(440, 44100, static_cast<int>(f)), sine(440, 44100, static_cast<int>(f))};
     },
     1e-4f},
    {"22050 Hz speech is doubled in rate and keeps its pitch", "c.wav", 22050, 1, 22050,
     SF_FORMAT_WAV | SF_FORMAT_PCM_16, [](int f, int) { return sine(440, 22050, f); }, 44100,
     [](std::int64_t f) {
         return std::pair{sine(440, 44100, static_cast<int>(f)), sine(440, 44100, static_cast<int>(f))};
     },
     0.01f},
    {"48000 Hz stereo is brought down", "d.wav", 48000, 2, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT,
     [](int f, int ch) { return ch == 0 ? sine(1000, 48000, f) : sine(300, 48000, f); }, 44100,
     [](std::int64_t f) {
         return std::pair{sine(1000, 44100, static_cast<int>(f)), sine(300, 44100, static_cast<int>(f))};
     },
     0.01f},
    {"four channels fold to two: even ones left, odd ones right", "e.wav", 44100, 4, 1000,
     SF_FORMAT_WAV | SF_FORMAT_FLOAT, [](int, int ch) { return 0.1f * static_cast<float>(ch + 1); }, 1000,
     [](std::int64_t) {
         // The channels hold 0.1, 0.2, 0.3 and 0.4. Left is the mean of 0.1 and 0.3, right the
         // mean of 0.2 and 0.4; a plain sum would give 0.4 and 0.6.
         return std::pair{0.2f, 0.3f};
     },
     1e-6f},
};

INSTANTIATE_TEST_SUITE_P(Files, SoundDecoding, ::testing::ValuesIn(kDecodeCases));

TEST(SoundDecoding, ReadsOggVorbis) {
    TempFolder dir;
    writeSoundFile(
        dir / "v.ogg", 44100, 1, 44100, [](int f, int) { return sine(440, 44100, f); },
        SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    auto r = loadSoundFile((dir / "v.ogg").string());
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value()->frames(), 44100);
    // A lossy coder: the wave comes back close, not exact.
    double err = 0;
    for (int f = 1000; f < 43000; ++f)
        err = std::max(err, static_cast<double>(std::abs(r.value()->data()[2 * f] - sine(440, 44100, f))));
    // A tenth of the wave's 0.5 peak.
    EXPECT_LT(err, 0.05);
}

TEST(SoundDecoding, FailuresSayWhatIsWrongWithWhichFile) {
    TempFolder dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load.
    std::ofstream(dir / "notes.wav") << "these are not sound samples, just words\n";
    // A proper WAV with zero frames, so the load must fail for lack of audio and not for its
    // format.
    writeSoundFile(dir / "empty.wav", 44100, 1, 0, [](int, int) { return 0.0f; });
    std::filesystem::create_directories(dir / "folder.wav");

    const struct {
        std::string file, says;
    } cases[] = {
        {"missing.ogg", "no such file"},
        {"notes.wav", "not a sound file"},
        {"empty.wav", "holds no audio"},
        {"folder.wav", "is a folder"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.file).string();
        auto r = loadSoundFile(path);
        EXPECT_FALSE(r) << c.file;
        EXPECT_NE(r.error().find(path), std::string::npos) << r.error();
        EXPECT_NE(r.error().find(c.says), std::string::npos) << r.error();
    }
}

TEST(SoundDecoding, APipeInASoundsPlaceIsRefusedWithoutWaiting) {
    TempFolder dir;
    const auto fifo = dir / "prompt.wav";
    ASSERT_TRUE(rt::test::makeFifo(fifo));
    // Opening a pipe to read normally blocks until a writer appears, so the load runs under a time
    // limit; an empty result means it ran out.
    const auto error = rt::test::returnsWithin<std::string>([&] { return loadSoundFile(fifo.string()).error(); }, fifo);
    ASSERT_TRUE(error) << "the load waited on the pipe";
    EXPECT_EQ(*error, "sound file " + fifo.string() + ": cannot be read: not a regular file");
}

}  // namespace
}  // namespace rt::soundtest
