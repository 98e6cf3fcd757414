#pragma once
// Loads a symbol library from its text (docs/content-format.md) into an immutable Library.
// Nothing throws: a library that has any fault is not made, and the failure's text holds the
// faults, one a line, each naming the file, the line, and where it applies the symbol and
// the frame.
// Safe to call from any thread (it reads only its own arguments and files), except for
// the class check, which reads the registry and belongs on the main thread.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/result.h"
#include "runtime/display/symbol.h"

namespace rt {

struct LoadOptions {
    // The file's name in fault texts; by default the path as given.
    std::string displayName;
    // Bitmap files are found relative to this folder (for text; a file's own folder otherwise).
    std::filesystem::path folder;
    // When set, every bound class must be registered in it.
    const ClassRegistry* classes = nullptr;
    // Decode bitmap files (off: their symbols have no picture; for checks of the text alone).
    bool loadBitmaps = true;
};

// Reads a library file. Its name defaults to the file's name without the extension.
Result<std::shared_ptr<const Library>> loadLibraryFile(const std::filesystem::path& file,
                                                       const LoadOptions& options = {});
// Reads a library from text; `options.displayName` names it in faults and gives its default
// name.
Result<std::shared_ptr<const Library>> loadLibraryText(std::string_view text, const LoadOptions& options);

// Libraries are read whole into memory; a file above this is refused.
inline constexpr std::uintmax_t maxLibraryFileBytes = 64u << 20;

// Clips nest at most this deep (a clip holding a clip counts two): making an instance builds
// every level on the stack, so a library past it is refused rather than crashing when made.
inline constexpr int maxClipNesting = 100;

}  // namespace rt
