// The sounds the build makes from content/sounds/ and the tool that makes them. The build
// runs the content_sounds target before the tests.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>

#include "runtime/media/sound/sound_file.h"
#include "sound_measure.h"
#include "sound_test_support.h"

namespace rt::soundtest {
namespace {

const std::filesystem::path kBuild = STORYBOOK_BINARY_DIR;

struct Generated {
    const char* name;
    double minMs, maxMs;
};

class GeneratedSound : public ::testing::TestWithParam<Generated> {};

TEST_P(GeneratedSound, ExistsAndIsHeard) {
    const Generated g = GetParam();
    const auto path = kBuild / "install" / "sounds" / (std::string(g.name) + ".ogg");
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing: build the content_sounds target";
    auto r = loadSoundFile(path.string());
    ASSERT_TRUE(r) << r.error();
    EXPECT_GE(r.value()->durationMs(), g.minMs);
    EXPECT_LE(r.value()->durationMs(), g.maxMs);
    double peak = 0, energy = 0;
    const std::int64_t n = r.value()->frames() * 2;
    for (std::int64_t i = 0; i < n; ++i) {
        peak = std::max(peak, static_cast<double>(std::abs(r.value()->data()[i])));
        energy += r.value()->data()[i] * r.value()->data()[i];
    }
    EXPECT_GT(peak, 0.5);   // normalised near full level, with room to spare
    EXPECT_LT(peak, 0.99);  // not clipped
    EXPECT_GT(std::sqrt(energy / static_cast<double>(n)), 0.02);
}

INSTANTIATE_TEST_SUITE_P(Content, GeneratedSound,
                         ::testing::Values(Generated{"button", 100, 1000}, Generated{"sparkle", 300, 3000},
                                           Generated{"hello", 800, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Runs the tool; returns its exit status and puts what it printed in `output`.
int soundgen(const std::string& args, std::string& output) {
    const std::string command = (kBuild / "tools" / "soundgen").string() + " " + args + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    output.clear();
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) output += buf;
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SoundTool : public ::testing::Test {
protected:
    // Renders a score to WAV and decodes the result. Fails the test when the tool fails.
    std::shared_ptr<const SoundBuffer> render(const std::string& score) {
        std::ofstream(dir / "s.score") << score;
        std::string output;
        const int status = soundgen("score " + (dir / "s.score").string() + " " + (dir / "s.wav").string(), output);
        EXPECT_EQ(status, 0) << output;
        auto r = loadSoundFile((dir / "s.wav").string());
        EXPECT_TRUE(r) << r.error();
        return r.value();
    }
    TempFolder dir;
};

TEST_F(SoundTool, RendersTheWrittenLengthAndPitch) {
    // (1/4 + 1/8) twice is 3 beats: 1.5 s at 120, then the tail.
    auto s = render("tempo 120\ntail 0.25\ntrack a sine\na: (A4:1/4 A4:1/8)*2\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), 44100 * 175 / 100);

    // One long A4: count the upward zero crossings over a second in the middle.
    s = render("tempo 60\ntrack a sine release 0.05\na: A4:1\n");  // 4 beats at 60: 4 s
    ASSERT_TRUE(s);
    int crossings = 0;
    for (std::int64_t f = 44100; f < 2 * 44100; ++f) crossings += s->data()[2 * f - 2] < 0 && s->data()[2 * f] >= 0;
    EXPECT_NEAR(crossings, 440, 2);
}

TEST_F(SoundTool, ALoopIsExactlyItsBeatsLong) {
    auto s = render("tempo 120\nloop on\ntrack a bell decay 1\na: C5:1/4 E5:1/4\n");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->frames(), 44100);  // the bell's ring is folded back onto the start
    EXPECT_GT(std::abs(s->data()[0]) + std::abs(s->data()[200]), 0.0f);
}

// The join check that the music is held to, shown on the seams it is meant to find.
TEST_F(SoundTool, ALoopJoinsItselfWhereACutRingWouldClick) {
    // A note on every beat, so the first beat is no louder a start than the others.
    const std::string ringing =
        "tempo 120\ntrack a bell decay 1\ntrack b pluck decay 2\na: C5:1/4 E5:1/4 G5:1/4 E5:1/4\n"
        "b: G3:1/4 C4:1/4 G3:1/4 C4:1/4\n";
    auto looped = render(ringing + "loop on\n");
    ASSERT_TRUE(looped);
    EXPECT_EQ(loopJoinFaults(*looped), "");
    // The same notes cut at the last beat: the ring stops short before the start comes again.
    auto cut = render(ringing + "tail 0\n");
    ASSERT_TRUE(cut);
    EXPECT_NE(loopJoinFaults(*cut), "");
    // And with a pause at the end: a gap before the start.
    auto gap = render(ringing + "tail 1\n");
    ASSERT_TRUE(gap);
    EXPECT_NE(loopJoinFaults(*gap), "");
}

TEST_F(SoundTool, MistakesInAScoreNameTheLineAndWriteNothing) {
    const struct {
        const char* score;
        const char* says;
    } cases[] = {
        {"tempo 120\ntrack a sine\na: H4:1/4\n", ":3: \"H4\" is not a note"},
        {"track a sine\nb: C4:1/4\n", ":2: no track \"b\""},
        {"track a kazoo\n", ":1: unknown instrument \"kazoo\""},
        {"track a sine\na: C4\n", ":2: \"C4\" needs a length"},
        {"track a sine\na: C4:1/0\n", ":2: \"1/0\" is not a length"},
        {"track a sine\na: (C4:1/4\n", ":2: \"(\" without a matching \")\""},
        {"track a sine\na: C4:1/4)*2\n", ":2: \")\" without a matching \"(\""},
        {"track a sine\na: x:1/4\n", ":2: \"x\" is a hit for noise and drum tracks"},
        {"tempo 5000\n", ":1: tempo must be a number from 20 to 400"},
        {"tempo 100\ntempo 120\n", ":2: tempo is set twice"},
        {"# only a comment\n", "the score has no notes"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir / "bad.score") << c.score;
        std::string output;
        const auto out = dir / "bad.ogg";
        EXPECT_EQ(soundgen("score " + (dir / "bad.score").string() + " " + out.string(), output), 1) << c.score;
        EXPECT_NE(output.find(c.says), std::string::npos) << "expected: " << c.says << "\ngot: " << output;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(SoundTool, SpeechIsTrimmedResampledAndLevelled) {
    // A quiet 22050 Hz "recording": half a second of silence, a second of tone, silence.
    writeSoundFile(
        dir / "raw.wav", 22050, 1, 22050 * 2,
        [](int f, int) {
            return f >= 11025 && f < 33075 ? static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 200 * f / 22050))
                                           : 0.0f;
        },
        SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::string output;
    ASSERT_EQ(soundgen("speech " + (dir / "raw.wav").string() + " " + (dir / "voice.ogg").string(), output), 0)
        << output;
    auto r = loadSoundFile((dir / "voice.ogg").string());
    ASSERT_TRUE(r) << r.error();
    // One second of voice plus a short breath either side, not two seconds.
    EXPECT_GT(r.value()->durationMs(), 1000);
    EXPECT_LT(r.value()->durationMs(), 1250);
    float peak = 0;
    for (std::int64_t i = 0; i < r.value()->frames() * 2; ++i) peak = std::max(peak, std::abs(r.value()->data()[i]));
    EXPECT_NEAR(peak, 0.8, 0.05);
}

// The synthesiser's word times are measured on its raw recording; the finished clip starts
// later (the silence before the voice is cut), so the times must move by exactly that much.
class SpeechTimes : public SoundTool {
protected:
    void SetUp() override {
        // Half a second of silence, a second of quiet tone from 0.5 s to 1.5 s, silence.
        writeSoundFile(
            dir / "raw.wav", 22050, 1, 22050 * 2,
            [](int f, int) {
                return f >= 11025 && f < 33075
                           ? static_cast<float>(0.1 * std::sin(2 * std::numbers::pi * 200 * f / 22050))
                           : 0.0f;
            },
            SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    }
    // Runs `soundgen speech` with the given times; returns the exit status.
    int speak(const std::string& times, std::string& output) {
        std::ofstream(dir / "raw.times") << times;
        return soundgen("speech " + (dir / "raw.wav").string() + " " + (dir / "voice.ogg").string() + " " +
                            (dir / "raw.times").string() + " " + (dir / "voice.words").string(),
                        output);
    }
};

TEST_F(SpeechTimes, MoveWithTheTrimmedSilence) {
    std::string output;
    ASSERT_EQ(speak("0.500000 1.000000 Hello\n1.000000 1.500000 world\n", output), 0) << output;
    std::ifstream words(dir / "voice.words");
    // The clip keeps 30 ms before the tone, so the tone's start at 0.5 s is now 30 ms in.
    const struct {
        long start, end;
        const char* word;
    } expected[] = {{30, 530, "Hello"}, {530, 1030, "world"}};
    for (const auto& e : expected) {
        long start = -1, end = -1;
        std::string word;
        ASSERT_TRUE(words >> start >> end >> word) << "missing " << e.word;
        EXPECT_NEAR(start, e.start, 2) << e.word;
        EXPECT_NEAR(end, e.end, 2) << e.word;
        EXPECT_EQ(word, e.word);
    }
    std::string extra;
    EXPECT_FALSE(words >> extra) << "unexpected " << extra;
}

TEST_F(SpeechTimes, FaultyTimesStopTheBuildAndWriteNothing) {
    const struct {
        const char* times;
        const char* says;
    } cases[] = {
        {"0.5 soon Hello\n", ":1: expected \"START END WORD\" in seconds"},
        {"0.5 1.0\n", ":1: expected \"START END WORD\" in seconds"},
        {"0.6 0.5 Hello\n", ":1: the word ends before it starts"},
        {"0.5 1.0 Hello\n0.9 1.2 world\n", ":2: the word starts before the last one ends"},
        {"\n", "no words"},
        // Times of a longer recording than this one: they do not belong to it.
        {"0.5 1.0 Hello\n3.0 3.5 late\n", "\"late\" lies outside the finished sound"},
    };
    for (const auto& c : cases) {
        std::string output;
        EXPECT_EQ(speak(c.times, output), 1) << c.times;
        EXPECT_NE(output.find(c.says), std::string::npos) << "expected: " << c.says << "\ngot: " << output;
        EXPECT_FALSE(std::filesystem::exists(dir / "voice.ogg")) << c.times;
        EXPECT_FALSE(std::filesystem::exists(dir / "voice.words")) << c.times;
    }
}

}  // namespace
}  // namespace rt::soundtest
