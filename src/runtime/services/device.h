#pragma once
// What the app knows of the device: the operating system's description text (on the
// phones it carries the model identifier, e.g. "iPad3,4"), the manufacturer string (which
// names the platform, e.g. "Apple iOS", "Android Linux") and the display size.
//
// The host gives the profile. On the desktop the default is the real system's (uname and
// the firmware's vendor); --device NAME picks one of the emulated profiles below, so the
// iPad, iPhone 5, low-end and Android behaviours of the app can be run on the desktop.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

struct DeviceProfile {
    std::string name;
    std::string osDescription;
    std::string manufacturer;
    // The display size the host uses when none is asked for (portrait, pixels).
    int displayWidth = 320;
    int displayHeight = 480;
};

// The real system: "<sysname> <release> <machine>" from uname, and the firmware's vendor
// (when the system tells it) followed by the system's name as the manufacturer.
DeviceProfile desktopDeviceProfile();

// One of the emulated devices, by name (see emulatedDeviceNames); nothing for another name.
std::optional<DeviceProfile> emulatedDeviceProfile(std::string_view name);
std::vector<std::string> emulatedDeviceNames();

class DeviceInfo {
public:
    explicit DeviceInfo(DeviceProfile profile)
        : profile_(std::move(profile)), width_(profile_.displayWidth), height_(profile_.displayHeight) {}

    const DeviceProfile& profile() const { return profile_; }
    const std::string& osDescription() const { return profile_.osDescription; }
    const std::string& manufacturer() const { return profile_.manufacturer; }

    // The host sets the display size at start and on every resize.
    void setDisplaySize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int displayWidth() const { return width_; }
    int displayHeight() const { return height_; }

private:
    DeviceProfile profile_;
    int width_;
    int height_;
};

}  // namespace rt
