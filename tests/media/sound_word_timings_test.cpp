// Word timings as the build writes them beside spoken sounds, and the word heard at a place.

#include <gtest/gtest.h>

#include "runtime/media/sound/word_timings.h"

namespace rt {
namespace {

// One bad line makes the whole text fail: the overlap case below has a sound first line and is
// still refused.
TEST(WordTimings, ReadsTheFileAndRefusesWhatCannotBeTrue) {
    // The input mixes LF, CRLF and an empty line, and leaves a gap from 561 to 900, which is
    // allowed.
    auto words = parseWordTimings("0 311 Bunny\n311 561 has\r\n\n900 1596 Let's\n");
    ASSERT_TRUE(words) << words.error();
    ASSERT_EQ(words.value().size(), 3u);
    EXPECT_EQ(words.value()[2].word, "Let's");
    EXPECT_EQ(words.value()[2].startMs, 900);
    EXPECT_EQ(words.value()[2].endMs, 1596);
    EXPECT_TRUE(parseWordTimings("").value().empty());

    // In order: no word, a start that is no number, an end before its start, a negative start, a
    // second word starting at 200 before the first ends at 300, and letters stuck to a number.
    for (const char* bad : {"0 311", "0 x Bunny", "311 0 Bunny", "-5 10 a", "0 300 a\n200 400 b", "0 30z a"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseWordTimings(bad));
    }
}

// A word holds its start but not its end, so 300 belongs to the second word and 1400 to none.
TEST(WordTimings, TheWordHeardAtAPlace) {
    // Two words back to back, a pause, a last word.
    const WordTimings words{{0, 300, "Hop"}, {300, 600, "hop"}, {900, 1400, "hooray"}};
    struct Case {
        const char* where;
        double ms;
        // Index into the list, from 0, while the labels below count words from 1.
        std::optional<std::size_t> word;
    };
    const Case cases[] = {
        {"before the first word", -1, std::nullopt},
        {"at the start", 0, 0},
        {"inside word 1", 150, 0},
        {"where one word hands over to the next", 300, 1},
        {"inside word 2", 599, 1},
        {"in the pause", 750, std::nullopt},
        {"inside the last word", 1000, 2},
        {"at the last word's end", 1400, std::nullopt},
        {"after the last word", 5000, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(spokenWordAt(words, c.ms), c.word);
    }
    EXPECT_EQ(spokenWordAt({}, 10), std::nullopt);
}

}  // namespace
}  // namespace rt
