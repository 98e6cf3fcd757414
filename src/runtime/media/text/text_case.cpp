/*
 * Steps through UTF-8 one code point at a time with GLib's validating decoder. A byte that starts
 * no valid character advances by one, so the loops end on damaged text too.
 */
#include "runtime/media/text/text_case.h"

#include <glib.h>

namespace rt {

namespace {

// The byte length of the character at the start of text, 1 for a byte that starts none.
std::size_t characterLength(std::string_view text) {
    const gunichar c = g_utf8_get_char_validated(text.data(), static_cast<gssize>(text.size()));
    // GLib returns -1 for an invalid sequence and -2 for one cut off by the end of the text.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return 1;
    return static_cast<std::size_t>(g_utf8_next_char(text.data()) - text.data());
}

}  // namespace

std::string titleCaseFirst(std::string_view utf8) {
    if (utf8.empty()) return {};
    const gunichar c = g_utf8_get_char_validated(utf8.data(), static_cast<gssize>(utf8.size()));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return std::string(utf8);
    char first[6];
    const gint n = g_unichar_to_utf8(g_unichar_totitle(c), first);
    // g_unichar_to_utf8 writes no terminator, so the length comes from n.
    std::string out(first, static_cast<std::size_t>(n));
    out.append(utf8.substr(characterLength(utf8)));
    return out;
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    while (!utf8.empty()) {
        utf8.remove_prefix(characterLength(utf8));
        ++count;
    }
    return count;
}

std::size_t bytesOfCharacters(std::string_view utf8, std::size_t n) {
    std::size_t bytes = 0;
    // For "émile" and n = 2 this adds 2 bytes, then 1, and returns 3.
    for (; n > 0 && bytes < utf8.size(); --n) bytes += characterLength(utf8.substr(bytes));
    return bytes;
}

}  // namespace rt
