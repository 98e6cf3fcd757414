/*
 * Refuses bad names and paths with a message that quotes the offending text. The path check cuts
 * its text at each "/" and puts the pieces through the file name check, so a rule added for names
 * holds for paths too. Both quote names through the same escaping function, which keeps a message
 * on one line whatever bytes the name holds.
 */
#include "runtime/services/safe_name.h"

#include <cstdio>

namespace rt {

namespace {
constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX on the desktop and the phones
}

// Quotes and backslashes are escaped as well, so the closing quote is the only bare one after the
// opening: a"b comes out as "a\x22b".
std::string quoteName(std::string_view name) {
    std::string out = "\"";
    // The bytes must be unsigned: a negative char would be widened and print as \xFFFFFFC3 instead
    // of \xC3.
    for (unsigned char c : name) {
        if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

Status checkFileName(std::string_view name) {
    if (name.empty()) return Status::failure("the file name is empty");
    if (name == "." || name == "..") return Status::failure("the file name " + quoteName(name) + " is not allowed");
    if (name.size() > kMaxNameBytes)
        return Status::failure("the file name is longer than " + std::to_string(kMaxNameBytes) + " bytes");
    // Bytes from 0x80 up pass, so UTF-8 names are accepted; the length limit above counts their
    // bytes, not their letters.
    for (unsigned char c : name) {
        if (c == '/' || c == '\\')
            return Status::failure("the file name " + quoteName(name) + " contains a path separator");
        if (c < 0x20 || c == 0x7F)
            return Status::failure("the file name " + quoteName(name) + " contains a control character");
    }
    return Status::success();
}

Status checkRelativePath(std::string_view path) {
    if (path.empty()) return Status::failure("the path is empty");
    std::size_t start = 0;
    // "a/" gives "a", then start equals the size and substr yields an empty segment, which
    // checkFileName refuses. The first bad segment ends the walk. Only segments have a length
    // limit, not the whole path.
    while (true) {
        auto slash = path.find('/', start);
        auto segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (auto s = checkFileName(segment); !s)
            return Status::failure("the path " + quoteName(path) + " is refused: " + s.error());
        if (slash == std::string_view::npos) return Status::success();
        start = slash + 1;
    }
}

}  // namespace rt
