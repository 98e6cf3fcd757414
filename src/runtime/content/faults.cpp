/*
 * Builds the fault texts for one library file, each stored with its line for sorting, and only
 * counts those past the limit.
 */
#include "runtime/content/faults.h"

#include <algorithm>

namespace rt::content {

std::string quoted(std::string_view s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    out += s;
    out += '"';
    return out;
}

void Faults::add(int line, std::string_view symbol, int frame, std::string_view message) {
    ++count_;
    if (texts_.size() >= kept) return;
    std::string t = file_;
    if (line > 0) {
        t += ':';
        t += std::to_string(line);
    }
    t += ": ";
    if (!symbol.empty()) {
        t += "symbol " + quoted(symbol);
        if (frame > 0) t += ", frame " + std::to_string(frame);
        t += ": ";
    }
    t += message;
    texts_.emplace_back(line, std::move(t));
}

std::vector<std::string> Faults::take() {
    std::stable_sort(texts_.begin(), texts_.end(), [](auto& a, auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& t : texts_) out.push_back(std::move(t.second));
    if (count_ > out.size())
        out.push_back(file_ + ": " + std::to_string(count_ - out.size()) + " more faults not shown");
    // Only the texts go: count_ stays, so any() is still true after faults were taken.
    texts_.clear();
    return out;
}

}  // namespace rt::content
