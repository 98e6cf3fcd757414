// Book 1's sounds as the build made them into the install folder: every one that the pages,
// the idle prompts and the music ask for is there, decodes and is not clipped; speech has no
// long hole inside, and its word timings follow its text and its sound; the music loops
// without a seam.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/media/sound/sound_file.h"
#include "sound_measure.h"

namespace rt::soundtest {
namespace {

const std::filesystem::path kSounds = std::filesystem::path(STORYBOOK_BINARY_DIR) / "install" / "sounds";
const std::filesystem::path kSpeechSources = std::filesystem::path(STORYBOOK_SOURCE_DIR) / "content/sounds/speech";

const char* const kPrompts[] = {"turn_the_page",      "turn_the_page1",      "turn_the_page2",
                                "lets_read_together", "lets_read_together1", "lets_read_together2",
                                "hi_there",           "hi_there1",           "hi_there2"};
const char* const kNarration[] = {"book1_textRead_title",  "book1_textPlay_title",   "book1_textRead_scene1",
                                  "book1_textPlay_scene1", "book1_textRead_scene2",  "book1_textPlay_scene2",
                                  "book1_textRead_scene3", "book1_textPlay_scene3",  "book1_textRead_scene4",
                                  "book1_textPlay_scene4", "book1_textRead_scene7a", "book1_textPlay_scene7a",
                                  "book1_thenar"};
const char* const kWords[] = {"say_bunny",  "say_chick",     "say_balloon", "say_pop",     "say_green", "say_pink",
                              "say_purple", "say_party_hat", "say_tweet",   "say_present", "say_hop",   "say_flower",
                              "say_hooray", "say_cake",      "say_yummy",   "say_bye_bye", "say_hat",   "say_sun"};

std::vector<std::string> speechNames() {
    std::vector<std::string> names;
    for (auto* n : kPrompts) names.emplace_back(n);
    for (auto* n : kNarration) names.emplace_back(n);
    for (auto* n : kWords) names.emplace_back(n);
    return names;
}

std::shared_ptr<const SoundBuffer> load(const std::string& name) {
    auto r = loadSoundFile((kSounds / (name + ".ogg")).string());
    EXPECT_TRUE(r) << r.error() << " (build the content_sounds target)";
    return r ? r.value() : nullptr;
}

TEST(Book1Sounds, EveryOneIsThereDecodesAndIsNotClipped) {
    struct Expected {
        std::string name;
        double minMs, maxMs;
    };
    std::vector<Expected> all;
    for (const auto& n : speechNames()) all.push_back({n, 300, 3500});
    for (auto* n : {"pop", "giggle", "boing", "boop"}) all.push_back({n, 100, 1500});
    // The song plays beside the song clip's 176 frames (7.33 s at 24 frames a second).
    all.push_back({"book1_song", 7100, 7600});
    all.push_back({"game1bkMusic", 10000, 60000});
    for (const auto& e : all) {
        SCOPED_TRACE(e.name);
        auto s = load(e.name);
        if (!s) continue;
        EXPECT_GE(s->durationMs(), e.minMs);
        EXPECT_LE(s->durationMs(), e.maxMs);
        const double peak = peakOf(*s);
        EXPECT_GT(peak, 0.5);   // levelled near full scale
        EXPECT_LT(peak, 0.99);  // and not clipped
        EXPECT_GT(rmsOf(*s, 0, s->frames()), 0.02);
    }
}

// Level in 10 ms windows.
std::vector<double> windowLevels(const SoundBuffer& s) {
    std::vector<double> levels;
    const auto w = static_cast<std::int64_t>(10 * framesPerMs());
    for (std::int64_t at = 0; at + w <= s.frames(); at += w) levels.push_back(rmsOf(s, at, at + w));
    return levels;
}

TEST(Book1Speech, HasNoLongSilenceInside) {
    // Between sentences the voice takes a breath of about half a second; a longer hole means
    // the synthesiser paused on something it did not understand, or sentences were joined
    // badly.
    constexpr int kLongestPauseMs = 700;
    for (const auto& name : speechNames()) {
        SCOPED_TRACE(name);
        auto s = load(name);
        if (!s) continue;
        const auto levels = windowLevels(*s);
        const double quiet = *std::max_element(levels.begin(), levels.end()) * 0.03;  // 30 dB down
        std::size_t first = 0, last = levels.size();
        while (first < last && levels[first] < quiet) ++first;
        while (last > first && levels[last - 1] < quiet) --last;
        ASSERT_LT(first, last) << "no voice at all";
        int run = 0, longest = 0;
        for (std::size_t k = first; k < last; ++k) {
            run = levels[k] < quiet ? run + 10 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, kLongestPauseMs);
    }
}

struct TimedWord {
    long startMs = 0, endMs = 0;
    std::string word;
};

// Reads NAME.words strictly: "START_MS END_MS WORD" on every line, nothing else.
bool readWords(const std::string& name, std::vector<TimedWord>& out, std::string& error) {
    std::ifstream file(kSounds / (name + ".words"));
    if (!file) {
        error = "no " + name + ".words";
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(file, line)) {
        ++lineNo;
        std::istringstream fields(line);
        TimedWord w;
        std::string extra;
        if (!(fields >> w.startMs >> w.endMs >> w.word) || (fields >> extra)) {
            error = "line " + std::to_string(lineNo) + " is not \"START_MS END_MS WORD\": " + line;
            return false;
        }
        out.push_back(w);
    }
    return true;
}

// The words of a text as a reader sees them: split at spaces, punctuation at either end
// dropped ("Hop," is "Hop"; "Let's" and "peek-a-boo" stay whole).
std::vector<std::string> writtenWords(const std::string& name) {
    std::ifstream file(kSpeechSources / (name + ".txt"));
    std::vector<std::string> words;
    std::string token;
    while (file >> token) {
        auto isWordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
        std::size_t b = 0, e = token.size();
        while (b < e && !isWordChar(token[b])) ++b;
        while (e > b && !isWordChar(token[e - 1])) --e;
        if (e > b) words.push_back(token.substr(b, e - b));
    }
    return words;
}

TEST(Book1Speech, WordTimingsFollowTheTextAndTheSound) {
    if (std::string(STORYBOOK_SPEECH_SYNTH) != "festival")
        GTEST_SKIP() << "speech was made by " << STORYBOOK_SPEECH_SYNTH << ", which reports no word timings";
    for (const auto& name : speechNames()) {
        SCOPED_TRACE(name);
        auto s = load(name);
        if (!s) continue;
        std::vector<TimedWord> words;
        std::string error;
        ASSERT_TRUE(readWords(name, words, error)) << error;

        std::vector<std::string> said;
        for (const auto& w : words) said.push_back(w.word);
        EXPECT_EQ(said, writtenWords(name));

        const long lengthMs = std::lround(s->durationMs());
        long previousEnd = 0;
        for (const auto& w : words) {
            EXPECT_LE(w.startMs, w.endMs) << w.word;
            EXPECT_GE(w.startMs, previousEnd) << w.word << " starts before the word before it ends";
            EXPECT_LE(w.endMs, lengthMs) << w.word << " ends after the sound";
            previousEnd = w.endMs;
        }

        // The times sit on the voice: every word is heard where it is said to be, and a pause
        // between words (a sentence's end) is quiet.
        const double fpm = framesPerMs();
        auto level = [&](long fromMs, long toMs) {
            return rmsOf(*s, static_cast<std::int64_t>(static_cast<double>(fromMs) * fpm),
                         static_cast<std::int64_t>(static_cast<double>(toMs) * fpm));
        };
        const double voice = level(words.front().startMs, words.back().endMs);
        for (std::size_t i = 0; i < words.size(); ++i) {
            EXPECT_GT(level(words[i].startMs, words[i].endMs), voice * 0.3) << words[i].word << " is not heard";
            if (i + 1 < words.size() && words[i + 1].startMs - words[i].endMs >= 200) {
                EXPECT_LT(level(words[i].endMs, words[i + 1].startMs), voice * 0.2)
                    << "the pause after " << words[i].word << " holds voice";
            }
        }
    }
}

TEST(Book1Music, LoopsWithoutASeam) {
    auto s = load("game1bkMusic");
    ASSERT_TRUE(s);
    EXPECT_EQ(loopJoinFaults(*s), "");
}

}  // namespace
}  // namespace rt::soundtest
