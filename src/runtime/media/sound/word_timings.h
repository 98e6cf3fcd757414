#pragma once
// When each word of a spoken sound is heard: the ".words" file the build writes beside a
// spoken sound (docs/sound.md), one "START_MS END_MS WORD" line per written word, in the
// order spoken.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/result.h"

namespace rt {

struct SpokenWord {
    double startMs = 0;
    double endMs = 0;
    std::string word;
};
using WordTimings = std::vector<SpokenWord>;

// Reads the text of a ".words" file. Fails on a malformed line, a word that ends before it
// starts, or one that starts before the word before it ends.
Result<WordTimings> parseWordTimings(std::string_view text);

// The word heard at a place in the sound: the one whose [start, end) holds it. None before
// the first word, in a pause between words and after the last.
std::optional<std::size_t> spokenWordAt(const WordTimings& words, double positionMs);

}  // namespace rt
