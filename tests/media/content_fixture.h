#pragma once
// Helpers of the content tests: a temporary folder with files in it, and loading a library
// from text under a file name of the test's choosing.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include "runtime/content/library_loader.h"

namespace rt::test {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("storybook-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path write(const std::string& relative, std::string_view text) const {
        auto p = path_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }

private:
    std::filesystem::path path_;
};

inline std::filesystem::path sourcePath(const std::string& relative) {
    return std::filesystem::path(STORYBOOK_SOURCE_DIR) / relative;
}

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads text as the library file `name`; bitmaps are looked for in the sample's folder.
inline LoadResult loadText(std::string_view text, std::string name = "test.lib") {
    LoadOptions o;
    o.displayName = std::move(name);
    o.folder = sourcePath("tests/sample");
    return loadLibraryText(text, o);
}

// The library, or a failure that shows every fault.
inline std::shared_ptr<const Library> loadOk(std::string_view text) {
    LoadResult r = loadText(text);
    EXPECT_TRUE(r) << r.error();
    return r.library;
}

}  // namespace rt::test
