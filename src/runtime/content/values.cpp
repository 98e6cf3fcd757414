/*
 * Turns the text of single values into numbers, colours, points and frame ranges. The functions
 * keep no state; the compound forms split the text and leave the parts to parseNumber() and
 * parseWholeNumber(). The whole text has to fit, so spaces or trailing characters make a value
 * unreadable.
 */
#include "runtime/content/values.h"

#include <charconv>
#include <cmath>

namespace rt::content {

std::optional<double> parseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    // from_chars takes no leading plus, so one is removed here; a second one is refused.
    if (s.front() == '+') s.remove_prefix(1);
    if (s.empty() || s.front() == '+') return std::nullopt;
    // Only plain decimal numbers: no "inf", "nan" or hexadecimal.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // 1.5.2 stops at the second dot and 1e999 is out of range; both give nothing.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int> parseWholeNumber(std::string_view s) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    long long v = 0;
    // Read into a wider type, so 3000000000 is parsed whole and then refused by the limit instead
    // of overflowing an int.
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    if (v > maxWholeNumber || v < -maxWholeNumber) return std::nullopt;
    return static_cast<int>(v);
}

std::optional<Color> parseColor(std::string_view s) {
    if (s.size() != 7 && s.size() != 9) return std::nullopt;
    if (s.front() != '#') return std::nullopt;
    std::uint32_t v = 0;
    for (char c : s.substr(1)) {
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
        if (d < 0) return std::nullopt;
        v = v * 16 + static_cast<std::uint32_t>(d);
    }
    if (s.size() == 7) return Color{v, 1};
    // Eight digits exactly fill the 32 bits. #ff000080 gives 0xff000080: the upper 24 bits are the
    // colour 0xff0000, the low byte 128 / 255, about 0.5, the alpha.
    return Color{v >> 8, static_cast<double>(v & 0xff) / 255.0};
}

// Matching is case-sensitive: Yes gives nothing.
std::optional<bool> parseBool(std::string_view s) {
    if (s == "yes" || s == "true" || s == "on") return true;
    if (s == "no" || s == "false" || s == "off") return false;
    return std::nullopt;
}

std::optional<Point> parsePoint(std::string_view s) {
    auto comma = s.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    // Splits at the first comma; in 1,2,3 the second part is 2,3, which parseNumber() refuses.
    auto x = parseNumber(s.substr(0, comma)), y = parseNumber(s.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

std::optional<std::pair<int, int>> parseFrameRange(std::string_view s) {
    // The search starts at the second character so that a leading minus stays a sign: -5 is the
    // single frame -5, and -3-4 runs from -3 to 4. The ends come back as written, so 12-5 gives 12
    // and 5.
    auto dash = s.find('-', 1);
    if (dash == std::string_view::npos) {
        auto f = parseWholeNumber(s);
        if (!f) return std::nullopt;
        return std::pair{*f, *f};
    }
    auto a = parseWholeNumber(s.substr(0, dash)), b = parseWholeNumber(s.substr(dash + 1));
    if (!a || !b) return std::nullopt;
    return std::pair{*a, *b};
}

bool isName(std::string_view s) {
    if (s.empty() || s.size() > 200 || s.find("..") != std::string_view::npos) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
              c == '.'))
            return false;
    return true;
}

}  // namespace rt::content
