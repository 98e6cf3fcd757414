#pragma once
// What the fuzz targets share: a check that stops the run with a message (libFuzzer keeps
// the input that did it), quiet logging, and a scratch folder for the process.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <unistd.h>

#include "runtime/base/log.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* what, std::string_view detail, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s\n  %.*s\n", file, line, what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

// The program's log lines would drown libFuzzer's own; a run keeps them out.
inline void quietLog() { rt::Log::instance().toNowhere(); }

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// A fresh folder under the system's temporary folder, removed when the process ends
// normally (a crash leaves it for inspection).
class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "storybook-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail) ((condition) ? (void)0 : ::fuzz::fail(#condition, (detail), __FILE__, __LINE__))
