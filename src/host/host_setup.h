#pragma once
// The options turned into what a host starts from: the display size, the device profile and
// the folders.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/host_options.h"
#include "runtime/services/device.h"
#include "runtime/base/result.h"

namespace host {

struct HostSetup {
    int width = kDefaultWidth;
    int height = kDefaultHeight;
    rt::DeviceProfile device;
    std::filesystem::path installDir;
    std::filesystem::path dataDir;  // empty: the XDG data folder (PrivateFolder::forDesktop)
    std::vector<std::string> launchArgs;
    std::string library, symbol;
    std::optional<std::string> camera;  // as HostOptions::camera
    bool webHelper = false;             // as HostOptions::webHelper
    std::string webProxy;               // as HostOptions::webProxy
    // The browser helper program; empty: the one beside the program (or installed).
    std::filesystem::path webHelperProgram;
};

// The folder the running program is in ("" when it cannot be told).
std::filesystem::path programFolder();

// The install folder when --install-dir is not given: install/ next to the program (the
// build tree), else ../share/storybook from it (an installed program, at any prefix). The
// build tree's is named when neither is there, so the message points at building.
std::filesystem::path defaultInstallFolder(const std::filesystem::path& programDir);

// Fails when the install folder is not there. The display size is --size, else the device
// profile's when --device is given, else 480 x 800.
rt::Result<HostSetup> resolveSetup(const HostOptions& options, const std::filesystem::path& programDir);

}  // namespace host
