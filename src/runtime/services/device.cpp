#include "runtime/services/device.h"

#include <array>
#include <sys/utsname.h>

#include "runtime/services/file_io.h"

namespace rt {

namespace {

// Profiles of the devices whose behaviour the app distinguishes. The texts have the shape
// the phones report; what the app matches in them is the model identifier (iPad, iPhone 5,
// the low-end iPad 1 and iPhone 3GS) and the platform in the manufacturer string.
const std::array<DeviceProfile, 7> kEmulated = {{
    {"ipad", "iPhone OS 9.3.5 iPad3,4", "Apple iOS", 768, 1024},
    {"ipad1", "iPhone OS 5.1.1 iPad1,1", "Apple iOS", 768, 1024},
    {"iphone5", "iPhone OS 7.1.2 iPhone5,2", "Apple iOS", 640, 1136},
    {"ipod5", "iPhone OS 7.1.2 iPod5,1", "Apple iOS", 640, 1136},
    {"iphone4", "iPhone OS 7.1.2 iPhone4,1", "Apple iOS", 640, 960},
    {"iphone3gs", "iPhone OS 6.1.6 iPhone2,1", "Apple iOS", 320, 480},
    {"android", "Linux 3.4.67 Android 4.4.2", "Android Linux", 480, 800},
}};

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    return s;
}

}  // namespace

DeviceProfile desktopDeviceProfile() {
    DeviceProfile p;
    p.name = "desktop";
    struct utsname u {};
    std::string system = "Linux";
    if (::uname(&u) == 0) {
        system = u.sysname;
        p.osDescription = std::string(u.sysname) + " " + u.release + " " + u.machine;
    } else {
        p.osDescription = system;
    }
    auto vendor = file_io::readAll("/sys/devices/virtual/dmi/id/sys_vendor");
    std::string v = vendor ? trimmed(vendor.value()) : std::string();
    p.manufacturer = v.empty() ? system : v + " " + system;
    return p;
}

std::optional<DeviceProfile> emulatedDeviceProfile(std::string_view name) {
    for (const auto& p : kEmulated)
        if (p.name == name) return p;
    return std::nullopt;
}

std::vector<std::string> emulatedDeviceNames() {
    std::vector<std::string> names;
    for (const auto& p : kEmulated) names.push_back(p.name);
    return names;
}

}  // namespace rt
