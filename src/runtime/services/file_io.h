#pragma once
// Small POSIX file helpers shared by the folder services and the record store. Every
// failure comes back as a text naming the file and the system's reason. Files are made
// readable by their user only: they hold the app's private data.

#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "runtime/base/result.h"

namespace rt::file_io {

// The whole file. Only a regular file is read (also through a link): a named pipe, a device
// or a folder fails at once with "not a regular file", without waiting. A file of more than
// maxBytes fails too, before its bytes are read.
Result<std::string> readAll(const std::filesystem::path& path,
                            std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

// Writes bytes to a new file named prefix followed by six random letters or digits, created
// exclusively: nothing already there is clobbered, and a folder or a stale file under any
// one name never blocks the write. With durable, the data is flushed to the device. Gives
// the new file; on failure nothing is left behind.
Result<std::filesystem::path> writeTemporary(const std::string& prefix, std::string_view bytes, bool durable);
// Whether a file name is one that writeTemporary gives for this prefix (a file name only,
// no folder).
bool isTemporaryName(std::string_view fileName, std::string_view prefix);

// Renames from over to (atomic on one file system). With durable, the folder entry is then
// flushed to the device. The outcome is the rename's: once it has happened the new file is
// in place, so a failed folder flush after it is logged ("... is in place, but ...") and
// the call still succeeds.
Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to, bool durable);

// The name of the temporary files that replace writes beside their target; a crash can
// leave one behind (see isTemporaryName).
inline constexpr std::string_view kReplacePrefix = ".partial-";

// Writes bytes to a temporary file beside path, then renames it over path: a reader, or a
// crash, sees the old file or the new one, never a part.
Status replace(const std::filesystem::path& path, std::string_view bytes, bool durable);

Status makeFolders(const std::filesystem::path& folder);

// "what path: reason" from errno.
std::string describeErrno(std::string_view what, const std::filesystem::path& path, int err);

}  // namespace rt::file_io
