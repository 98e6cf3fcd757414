/*
 * Pairs timed words with the text in a single forward scan, each search starting where the last
 * match ended, so a repeated word gets its own later place.
 */
#include "book/spokenWords.h"

namespace {

// Letters, digits, the apostrophe of "Let's" and every byte of a non-ASCII character.
bool inWord(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || c == '\'' || c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

}  // namespace

std::vector<TextRange> spokenWordRanges(std::string_view text, const rt::WordTimings& words) {
    std::vector<TextRange> ranges;
    std::size_t from = 0;
    for (const rt::SpokenWord& w : words) {
        // An empty word would match anywhere with no length.
        if (w.word.empty()) return {};
        std::size_t at = text.find(w.word, from);
        while (at != std::string_view::npos) {
            const std::size_t end = at + w.word.size();
            const bool starts = at == 0 || !inWord(text[at - 1]);
            const bool ends = end == text.size() || !inWord(text[end]);
            if (starts && ends) break;
            // Part of a longer word is passed over: in "concat cat", "cat" is refused at 3 and
            // taken at 7.
            at = text.find(w.word, at + 1);
        }
        if (at == std::string_view::npos) return {};
        ranges.push_back({at, at + w.word.size()});
        from = at + w.word.size();
    }
    return ranges;
}
