// content_check FOLDER...: loads every library (*.lib) under the folders and prints each
// fault as file:line: ..., the file named from its folder (books/page1.lib, as in content/).
// Exits with 1 when any library has a fault, so that the build fails on broken content.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "runtime/content/library_loader.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: content_check FOLDER...\n");
        return 2;
    }
    namespace fs = std::filesystem;
    int libraries = 0, broken = 0;
    for (int i = 1; i < argc; ++i) {
        fs::path folder = argv[i];
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            std::fprintf(stderr, "content_check: %s is not a folder\n", argv[i]);
            return 2;
        }
        std::vector<fs::path> files;
        for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec) && it->path().extension() == ".lib") files.push_back(it->path());
        if (ec) {
            std::fprintf(stderr, "content_check: %s: %s\n", argv[i], ec.message().c_str());
            return 2;
        }
        std::sort(files.begin(), files.end());
        bool named = false;
        for (auto& f : files) {
            ++libraries;
            rt::LoadOptions o;
            o.displayName = f.lexically_relative(folder).generic_string();
            auto r = rt::loadLibraryFile(f, o);
            if (r) continue;
            ++broken;
            if (!named) std::fprintf(stderr, "content_check: in %s:\n", folder.string().c_str());
            named = true;
            std::fprintf(stderr, "%s\n", r.error().c_str());
        }
    }
    std::printf("content_check: %d %s, %d with faults\n", libraries, libraries == 1 ? "library" : "libraries", broken);
    return broken ? 1 : 0;
}
