/*
 * Judges a relative path by its text alone, without touching the disk, and returns the reason for
 * the first rule it breaks.
 */
#include "runtime/content/relative_path.h"

#include "runtime/content/faults.h"

namespace rt::content {

std::string checkRelativePath(std::string_view path) {
    if (path.empty()) return "the file name is empty";
    if (path.front() == '/' || path.find(':') != std::string_view::npos)
        return quoted(path) + " must be relative to its folder";
    if (path.find('\\') != std::string_view::npos) return quoted(path) + ": use / between folders";
    // The cast keeps UTF-8 bytes above 0x7f from comparing as negative where char is signed.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return quoted(path) + " has a control character";
    std::size_t start = 0;
    // The <= lets a trailing slash count as an empty part: for "a/" the second round starts at 2,
    // the size, and is refused.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return quoted(path) + " must stay inside its folder (no empty, . or .. parts)";
        start = end + 1;
    }
    return {};
}

}  // namespace rt::content
