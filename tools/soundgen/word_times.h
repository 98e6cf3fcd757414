#pragma once
// Word timings of a spoken clip: when each written word is heard. The synthesiser reports
// them in seconds from the start of its raw recording; the finished clip is trimmed, so the
// times move with it and are written in whole milliseconds beside the sound (docs/sound.md).

#include <string>
#include <string_view>
#include <vector>

namespace soundgen {

struct WordTime {
    double start = 0, end = 0;  // seconds
    std::string word;
};

// Reads the synthesiser's "START END WORD" lines (seconds). Errors name the line; the times
// must be in order and each word must not end before it starts. At least one word.
std::string parseSynthTimes(std::string_view text, const std::string& fileName, std::vector<WordTime>& out);

// Moves the times `shift` seconds earlier and keeps them inside [0, length]. A word that falls
// wholly outside the clip is an error: the recording and its times do not belong together.
std::string fitTimes(std::vector<WordTime>& words, double shift, double length);

// The file beside the sound: one "START_MS END_MS WORD" line per word.
std::string formatWordTimes(const std::vector<WordTime>& words);

}  // namespace soundgen
