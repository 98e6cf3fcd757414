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

// Writes bytes to a new file at path (which must not exist: it is created exclusively, so
// nothing already there is ever clobbered). With durable, the data is flushed to the device
// before returning.
Status writeNew(const std::filesystem::path& path, std::string_view bytes, bool durable);

// Renames from over to (atomic on one file system); with durable, the folder entry is
// flushed to the device too.
Status renameOver(const std::filesystem::path& from, const std::filesystem::path& to, bool durable);

// Writes bytes to a temporary file beside path, then renames it over path: a reader, or a
// crash, sees the old file or the new one, never a part.
Status replace(const std::filesystem::path& path, std::string_view bytes, bool durable);

Status makeFolders(const std::filesystem::path& folder);

// "what path: reason" from errno.
std::string describeErrno(std::string_view what, const std::filesystem::path& path, int err);

}  // namespace rt::file_io
