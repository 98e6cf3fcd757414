/*
 * Carries word timings from the synthesiser's text to the file beside the clip. parseSynthTimes
 * checks and collects them, fitTimes moves them by what was trimmed, and formatWordTimes writes
 * them, so the rounding to milliseconds happens once, at the end.
 */
#include "soundgen/word_times.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace soundgen {

namespace {

// nan has to be refused here, because it would pass the order checks in parseSynthTimes, where
// comparisons with it are false.
bool parseNumber(std::string_view s, double& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc{} && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// The views point into the line's text, so the caller copies the word it keeps. A carriage return
// counts as a blank, which lets CRLF files through.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        const std::size_t b = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > b) out.push_back(line.substr(b, i - b));
    }
    return out;
}

}  // namespace

std::string parseSynthTimes(std::string_view text, const std::string& fileName, std::vector<WordTime>& out) {
    out.clear();
    int lineNo = 0;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        const auto line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        ++lineNo;
        const auto f = fields(line);
        if (f.empty()) continue;
        const std::string where = fileName + ":" + std::to_string(lineNo) + ": ";
        WordTime w;
        if (f.size() != 3 || !parseNumber(f[0], w.start) || !parseNumber(f[1], w.end))
            return where + "expected \"START END WORD\" in seconds";
        if (w.start < 0 || w.end < w.start) return where + "the word ends before it starts";
        // The small allowance accepts rounding in the reported times: a start of 1.2999999 after
        // an end of 1.3 still passes.
        if (!out.empty() && w.start < out.back().end - 1e-6) return where + "the word starts before the last one ends";
        w.word = std::string(f[2]);
        out.push_back(std::move(w));
    }
    if (out.empty()) return fileName + ": no words (the synthesiser said nothing?)";
    return {};
}

std::string fitTimes(std::vector<WordTime>& words, double shift, double length) {
    for (auto& w : words) {
        w.start -= shift;
        w.end -= shift;
        // Tested before clamping, which would squeeze such a word to zero length at an edge and
        // hide the mismatch. On this error the earlier words have already been moved.
        if (w.end <= 0 || w.start >= length) return "the word \"" + w.word + "\" lies outside the finished sound";
        w.start = std::clamp(w.start, 0.0, length);
        // The clamped start is the lower bound, so the end cannot fall before it. With a shift of
        // 0.97, a word from 0.95 to 1.40 becomes 0 to 0.43.
        w.end = std::clamp(w.end, w.start, length);
    }
    return {};
}

std::string formatWordTimes(const std::vector<WordTime>& words) {
    std::ostringstream out;
    for (const auto& w : words)
        out << std::lround(w.start * 1000) << ' ' << std::lround(w.end * 1000) << ' ' << w.word << '\n';
    return out.str();
}

}  // namespace soundgen
