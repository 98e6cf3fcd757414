#pragma once
// The command line of the storybook program. Parsing never exits or prints: a bad option
// comes back as a message, and main() shows it with the usage and exits with status 2.

#include <optional>
#include <string>
#include <vector>

#include "runtime/base/result.h"

namespace host {

struct HostOptions {
    // The display size; unset means the device profile's size when --device is given, else
    // the default below.
    std::optional<int> width, height;
    std::string device;      // an emulated device profile; empty: the real system
    std::string installDir;  // empty: as defaultInstallFolder() (host_setup.h)
    std::string dataDir;     // empty: the desktop's data folder (XDG)
    std::string logFile;     // empty: standard error
    bool headless = false;
    std::string scriptFile;  // empty: no script
    std::vector<std::string> launchArgs;
    // A library file (relative to the install folder) and the symbol of its root clip, shown
    // instead of the app when either is given, or while the app is not installed.
    std::string library = "sample/sample.lib";
    std::string symbol = "main";
    bool libraryGiven = false;
    // The app's engineering build: it starts on its engineering screens.
    bool engineering = false;
    // The update server's base address for this run (http or https, ending in "/").
    std::string updateServer;
    // The camera: "virtual", "none" or a device path; unset: the first capture device on
    // the desktop, none on the headless host.
    std::optional<std::string> camera;
    // The headless host's web view is the real browser helper instead of the scripted
    // stand-in (the desktop always has the helper).
    bool webHelper = false;
    // An HTTP proxy ("http://HOST:PORT") the browser helper sends every address through
    // instead of the system's settings; empty: the system's. A test seam (docs/web-view.md).
    std::string webProxy;
    bool help = false;
    bool version = false;
};

inline constexpr int kDefaultWidth = 480;
inline constexpr int kDefaultHeight = 800;
// Display sizes beyond this are refused: a frame of 8192 x 8192 is already 256 MB.
inline constexpr int kMaxDisplaySide = 8192;

// args excludes the program name.
rt::Result<HostOptions> parseHostOptions(const std::vector<std::string>& args);

// Parses "WxH" (portrait: W <= H, both within 1..kMaxDisplaySide).
rt::Result<std::pair<int, int>> parseDisplaySize(const std::string& text);

std::string usageText();

}  // namespace host
