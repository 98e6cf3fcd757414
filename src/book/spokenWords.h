#pragma once
// Where the words of a spoken sound stand in the text that shows them: the text box of a
// narration clip says exactly what its sound says, so the k-th timed word is the k-th word
// of the text, punctuation apart.

#include <cstddef>
#include <string_view>
#include <vector>

#include "runtime/media/sound/word_timings.h"

struct TextRange {
    std::size_t begin = 0, end = 0;  // bytes of the text
    bool operator==(const TextRange&) const = default;
};

// One range per timed word, found in order as whole words of the text. Empty when some word
// is not there, so a text that does not match its sound is never highlighted wrongly.
std::vector<TextRange> spokenWordRanges(std::string_view text, const rt::WordTimings& words);
