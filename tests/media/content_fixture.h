#pragma once
// Helpers of the content tests: a temporary folder with files in it, and loading a library
// from text under a file name of the test's choosing.

#include "support/temp_folder.h"
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "runtime/content/library_loader.h"

namespace rt::test {

using LibraryResult = Result<std::shared_ptr<const Library>>;

// The faults of a failed load, one each.
inline std::vector<std::string> faultsOf(const LibraryResult& r) {
    std::vector<std::string> lines;
    if (r) return lines;
    std::string_view text = r.error();
    while (true) {
        auto end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        if (end == std::string_view::npos) return lines;
        text = text.substr(end + 1);
    }
}

inline std::filesystem::path sourcePath(const std::string& relative) {
    return std::filesystem::path(STORYBOOK_SOURCE_DIR) / relative;
}

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads text as the library file `name`; bitmaps are looked for in the sample's folder.
inline LibraryResult loadText(std::string_view text, std::string name = "test.lib") {
    LoadOptions o;
    o.displayName = std::move(name);
    o.folder = sourcePath("tests/sample");
    return loadLibraryText(text, o);
}

// The library, or a failure that shows every fault.
inline std::shared_ptr<const Library> loadOk(std::string_view text) {
    LibraryResult r = loadText(text);
    EXPECT_TRUE(r) << r.error();
    return r ? r.value() : nullptr;
}

}  // namespace rt::test
