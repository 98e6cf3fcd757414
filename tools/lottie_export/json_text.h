#pragma once
// The few pieces of JSON text the Lottie writer needs: numbers, strings and arrays of
// numbers, written straight into a string.

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

namespace lottie_export::json {

// Seven significant digits: far below a pixel's fraction at any size we draw.
inline void number(std::string& out, double v) {
    if (!std::isfinite(v)) v = 0;
    if (std::abs(v) < 1e-9) v = 0;
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 7);
    out.append(buf, r.ptr);
}

inline void string(std::string& out, std::string_view s) {
    out += '"';
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += ' ';
        } else {
            out += c;
        }
    }
    out += '"';
}

template <std::size_t N>
void numbers(std::string& out, const double (&v)[N]) {
    out += '[';
    for (std::size_t i = 0; i < N; ++i) {
        if (i) out += ',';
        number(out, v[i]);
    }
    out += ']';
}

}  // namespace lottie_export::json
