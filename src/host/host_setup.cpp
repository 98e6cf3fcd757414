/*
 * Works out everything a host needs before it starts and returns it as one HostSetup or a reason
 * for failure. resolveSetup settles the display size and device profile first, then the install
 * folder, which must exist, and copies the other options over unchanged. The folder checks pass an
 * error_code, so a path that cannot be examined counts as absent instead of throwing.
 */
#include "host/host_setup.h"

#include <system_error>

namespace host {

std::filesystem::path programFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

// An empty programDir turns the first candidate into the relative path "install", looked up in the
// current folder.
std::filesystem::path defaultInstallFolder(const std::filesystem::path& programDir) {
    std::error_code ec;
    const auto buildTree = programDir / "install";
    if (std::filesystem::is_directory(buildTree, ec)) return buildTree;
    // STORYBOOK_SHARE_FROM_BIN: where the install rules put the folder, from the program's
    // (cmake/install_rules.cmake).
    const auto installed = (programDir / STORYBOOK_SHARE_FROM_BIN).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return buildTree;
}

rt::Result<HostSetup> resolveSetup(const HostOptions& o, const std::filesystem::path& programDir) {
    HostSetup s;
    if (!o.device.empty()) {
        auto p = rt::emulatedDeviceProfile(o.device);
        if (!p) return rt::Status::failure("unknown device \"" + o.device + "\"");
        s.device = *p;
        s.width = p->displayWidth;
        s.height = p->displayHeight;
    } else {
        s.device = rt::desktopDeviceProfile();
    }
    // Comes after the device branch so that an explicit size replaces the profile's. A width
    // without a height, or the reverse, changes nothing.
    if (o.width && o.height) {
        s.width = *o.width;
        s.height = *o.height;
    }
    s.installDir = o.installDir.empty() ? defaultInstallFolder(programDir) : std::filesystem::path(o.installDir);
    std::error_code ec;
    if (!std::filesystem::is_directory(s.installDir, ec))
        return rt::Status::failure("the install folder " + s.installDir.string() +
                                   " is not there (build the program first, or give --install-dir)");
    s.installDir = std::filesystem::absolute(s.installDir, ec);
    s.dataDir = o.dataDir;
    s.launchArgs = o.launchArgs;
    s.library = o.library;
    s.symbol = o.symbol;
    s.camera = o.camera;
    s.webHelper = o.webHelper;
    s.webProxy = o.webProxy;
    return s;
}

}  // namespace host
