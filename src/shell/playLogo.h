#pragma once
// The maker's launch logo: an animation file shipped with the app, loaded without waiting,
// fitted to the display, played once on the owner; "endLogo" is raised on the owner when
// it shows its last frame. A logo that cannot be shown (no file, not a library, no logo clip
// in it) is logged and reported on the owner with "logoFailed" instead.

#include <memory>
#include <string>

#include "runtime/base/cancel_on_destroy.h"
#include "runtime/content/packages.h"
#include "runtime/display/listener_handle.h"

namespace rt {
class Clip;
}

class playLogo {
public:
    // The event raised on the owner at the logo's last frame.
    static constexpr const char* endEvent = "endLogo";
    // The event raised on the owner when the logo cannot be shown.
    static constexpr const char* failedEvent = "logoFailed";
    // The root symbol of the logo file.
    static constexpr const char* symbolName = "logo";

    // file: relative to the install folder; the size the logo is authored at; the owner it
    // is shown on.
    playLogo(std::shared_ptr<rt::Packages> packages, const std::string& file, unsigned int width, unsigned int height,
             std::weak_ptr<rt::Clip> owner);
    ~playLogo();
    playLogo(const playLogo&) = delete;
    playLogo& operator=(const playLogo&) = delete;

    // Stops watching the logo, takes it off the owner, silences and unloads it.
    void destroy();

    // The logo once it is shown.
    std::shared_ptr<rt::Clip> mcAnim;
    unsigned int ldrWidth, ldrHeight;
    std::weak_ptr<rt::Clip> themc;

private:
    void logoReady(const rt::Result<std::shared_ptr<const rt::Library>>& result);
    void watchFrame();
    void fail(const std::string& reason);

    std::shared_ptr<rt::Packages> packages_;
    std::string file_;
    rt::CancelOnDestroy<rt::PackageLoad> logoLdr_;
    std::string packageName_;
    rt::FrameListenerHandle watch_;
};
