#pragma once
// Helpers for the host tests: the build's install folder, a temporary folder, headless
// hosts over the sample or over a library built in the test.

#include "support/temp_folder.h"
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>

#include "host/headless_host.h"
#include "host/script_runner.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/display/symbol.h"

namespace host::test {

inline std::filesystem::path installDir() { return std::filesystem::path(STORYBOOK_BINARY_DIR) / "install"; }

using TempFolder = rt::test::TempFolder;

inline HostSetup setupFor(int width, int height, const std::filesystem::path& dataDir) {
    HostSetup s;
    s.width = width;
    s.height = height;
    s.device = rt::desktopDeviceProfile();
    s.installDir = installDir();
    s.dataDir = dataDir;
    s.library = "sample/sample.lib";
    s.symbol = "main";
    s.webHelperProgram = std::filesystem::path(STORYBOOK_BINARY_DIR) / "storybook-web";
    return s;
}

inline std::unique_ptr<HeadlessHost> headless(const HostSetup& setup, const AppEntry& entry) {
    auto h = HeadlessHost::create(setup, entry);
    EXPECT_TRUE(h) << h.error();
    return h ? std::move(h.value()) : nullptr;
}

inline std::unique_ptr<HeadlessHost> headlessSample(int width, int height, const std::filesystem::path& dataDir) {
    return headless(setupFor(width, height, dataDir), libraryEntry("sample/sample.lib", "main"));
}

// An entry that shows a clip of a library built in the test.
inline AppEntry entryOf(std::shared_ptr<const rt::Library> library, std::string symbol) {
    return [library, symbol](HostContext& host) -> rt::Result<std::shared_ptr<rt::Clip>> {
        host.stage.setFrameRate(library->frameRate());
        auto clip = library->makeClip(symbol);
        if (!clip) return rt::Status::failure("no symbol " + symbol);
        return clip;
    };
}

// The centre of a named child of the root clip (or of its named child), in display pixels
// rounded to whole ones, as "X Y" for a script. Tests find the sample's parts this way
// instead of hard-coding where the content puts them.
inline std::string centreOf(HeadlessHost& h, const std::string& child, const std::string& grandchild = {}) {
    auto c = h.rootClip()->childByName(child);
    if (c && !grandchild.empty()) {
        auto* container = c->asContainer();
        c = container ? container->childByName(grandchild) : nullptr;
    }
    if (!c) {
        ADD_FAILURE() << "the root clip has no " << child << (grandchild.empty() ? "" : "." + grandchild);
        return "0 0";
    }
    const rt::Rect r = c->bounds(h.stage().root().get());
    return std::to_string(std::llround(r.x + r.width / 2)) + " " + std::to_string(std::llround(r.y + r.height / 2));
}

// Runs script text on a host; "state" lines come back in `out`.
inline rt::Status runText(ScriptHost& host, const std::string& text, std::string* out = nullptr) {
    auto script = parseScript(text, "test script");
    if (!script) return script.status();
    std::ostringstream lines;
    auto s = runScript(host, script.value(), "test script", lines);
    if (out) *out = lines.str();
    return s;
}

}  // namespace host::test
