// render_picture: the build's picture maker. Draws a symbol of a content library into a PNG,
// so that pictures the app ships as files are authored as vector art like everything else.
//
//   render_picture --fonts DIR [--scale S] [--size WxH] LIBRARY.lib SYMBOL OUTPUT.png|.svg
//
// An output ending in .svg is written as SVG (vector shapes only).
//
// Errors go to standard error and the exit status is 1 (2 for a bad command line); nothing
// is written then.

#include <cstdio>
#include <string>
#include <vector>

#include "picture_request.h"
#include "render.h"

#if defined(__SANITIZE_ADDRESS__)
// In the sanitizer build the tool runs instrumented at build time, with none of the tests'
// suppression settings: fontconfig keeps its configuration and font sets for the process's
// life, which the leak checker would report (now and then, as its caches fill) and so fail
// the build. The tests' suppression file says the same.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

int main(int argc, char** argv) {
    auto parsed = render_picture::parseRequest(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "render_picture: %s\n%s", parsed.error.c_str(), render_picture::usage().c_str());
        return 2;
    }
    if (auto err = render_picture::renderPicture(parsed.request); !err.empty()) {
        std::fprintf(stderr, "render_picture: %s\n", err.c_str());
        return 1;
    }
    return 0;
}
