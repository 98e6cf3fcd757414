/*
 * Turns the text of a timing file into a list in time order and looks up which entry covers a
 * moment. The parser rejects overlaps, so neither starts nor ends ever decrease in its list, and
 * the lookup's binary search depends on that order.
 */
#include "runtime/media/sound/word_timings.h"

#include <algorithm>
#include <charconv>

namespace rt {

namespace {

// Takes a whole non-negative number off the front of the line, so that a second call reads the
// next one. A space or the line's end must follow it: "120 7" gives 120, while "12.5" and "-3"
// fail.
bool readNumber(std::string_view& line, double& out) {
    const auto start = line.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    line.remove_prefix(start);
    long long v = 0;
    auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), v);
    if (ec != std::errc{} || v < 0 || end == line.data() || (end != line.data() + line.size() && *end != ' '))
        return false;
    line.remove_prefix(static_cast<std::size_t>(end - line.data()));
    out = static_cast<double>(v);
    return true;
}

}  // namespace

Result<WordTimings> parseWordTimings(std::string_view text) {
    WordTimings words;
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(' ') == std::string_view::npos) continue;
        SpokenWord w;
        const auto where = "line " + std::to_string(lineNo) + ": ";
        if (!readNumber(line, w.startMs) || !readNumber(line, w.endMs))
            return Result<WordTimings>::failure(where + "expected START_MS END_MS WORD");
        const auto wordAt = line.find_first_not_of(' ');
        if (wordAt == std::string_view::npos) return Result<WordTimings>::failure(where + "the word is missing");
        // The rest of the line is the word, inner and trailing spaces included.
        w.word = std::string(line.substr(wordAt));
        if (w.endMs < w.startMs) return Result<WordTimings>::failure(where + "the word ends before it starts");
        // Touching words are fine: one may start at 100 when the last ended at 100.
        if (!words.empty() && w.startMs < words.back().endMs)
            return Result<WordTimings>::failure(where + "the word starts before the one before it ends");
        words.push_back(std::move(w));
    }
    return words;
}

std::optional<std::size_t> spokenWordAt(const WordTimings& words, double positionMs) {
    // The first word that ends after the place; it is heard there if it has started.
    auto it = std::upper_bound(words.begin(), words.end(), positionMs,
                               [](double pos, const SpokenWord& w) { return pos < w.endMs; });
    // With words at 0-100 and 100-200, place 100 gives index 1.
    if (it == words.end() || positionMs < it->startMs) return std::nullopt;
    return static_cast<std::size_t>(it - words.begin());
}

}  // namespace rt
