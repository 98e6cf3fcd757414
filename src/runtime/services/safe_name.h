#pragma once
// File names that come from outside the app (the last segment of a URL, a path written in
// a downloaded document) must never leave the folder they are meant for. These checks are
// the one gate: every folder service runs each name through them before touching a file.

#include <string>
#include <string_view>

#include "runtime/base/result.h"

namespace rt {

// One file name: not empty, not "." or "..", no "/" or "\", no control character (bytes
// below 0x20 and 0x7F), at most 255 bytes.
Status checkFileName(std::string_view name);

// A path relative to a folder: file names (each as above) joined by "/". So no leading "/",
// no empty segment ("a//b", "a/"), no "." or ".." segment.
Status checkRelativePath(std::string_view path);

// The name quoted for a message, with control characters and non-ASCII bytes as \xNN, so a
// hostile name cannot break the one-line debug log.
std::string quoteName(std::string_view name);

}  // namespace rt
