#pragma once
// What the desktop and the headless host share: the stage, every service, the renderer and
// the frame it draws into, the sound, and the app's root clip. The two hosts differ only in
// their clock, their sound output and system back end, and how they move time
// (runUntil) and show the frame.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/app_entry.h"
#include "host/host_context.h"
#include "host/host_setup.h"
#include "host/script_runner.h"
#include "host/state_line.h"
#include "runtime/base/clock.h"
#include "runtime/display/pixel_image.h"

namespace rt {
class Camera;
class Clip;
class DeviceInfo;
class InstallFolder;
class Microphone;
class NativeAlert;
class PrivateFolder;
class Renderer;
class SoundSystem;
class Stage;
class System;
class VirtualCamera;
class VirtualMicrophone;
class ScriptedWeb;
class WebViewScreen;
}  // namespace rt

namespace host {

class StorybookHost : public ScriptHost {
public:
    ~StorybookHost() override;
    StorybookHost(const StorybookHost&) = delete;
    StorybookHost& operator=(const StorybookHost&) = delete;

    rt::Stage& stage() override { return *stage_; }
    std::string stateLine() override { return state_.text(); }
    // One line a voice of the mixer, in the order they started: "sound name=N pos=MS
    // volume=V repeats=R" (the place in the current pass in whole milliseconds, the passes
    // still to come after it); "sounds none" when nothing plays.
    std::string soundsText() override;
    rt::Result<std::string> settingText(const std::string& name) override;
    // The script's "camera" command: what the virtual camera sees.
    rt::Status showOnCamera(const std::string& view) override;
    // The script's "mic" command: what the virtual microphone hears.
    rt::Status setMicrophone(const std::string& what) override;
    // The scripted web view's commands; failures with the browser helper.
    rt::Status followWebLink(const std::string& address) override;
    rt::Status failWebLoads(const std::string& address, const std::string& why) override;
    rt::Result<std::string> webText() override;
    void requestQuit() override { quit_ = true; }
    bool quitRequested() const override { return quit_; }

    // The first script's time 0 is the start of the current frame period, so that its
    // times fall at the same places between frames on every host; a later script goes on
    // from now.
    std::int64_t scriptOriginUs() override;

    const HostSetup& setup() const { return setup_; }
    // The picture the renderer drew last (premultiplied ARGB).
    const rt::PixelImage& frame() const { return frame_; }
    // How many times the renderer has drawn.
    std::int64_t framesDrawn() const { return framesDrawn_; }
    const std::shared_ptr<rt::Clip>& rootClip() const { return root_; }
    HostContext& context() { return *context_; }
    rt::SoundSystem& sound() { return *sound_; }
    rt::Renderer& renderer() { return *renderer_; }
    rt::DeviceInfo& device() { return *device_; }
    // The camera (none without one), and the virtual one when --camera virtual chose it.
    rt::Camera* camera() { return camera_.get(); }
    rt::VirtualCamera* virtualCamera() { return virtualCamera_; }
    // SDL's capture on the desktop, the virtual microphone on the headless host.
    rt::Microphone* microphone() { return microphone_.get(); }
    rt::VirtualMicrophone* virtualMicrophone() { return virtualMicrophone_; }

protected:
    explicit StorybookHost(HostSetup setup);

    struct Backends {
        std::unique_ptr<rt::Clock> clock;
        // Made once the stage exists (the device output posts to its completion queue).
        std::function<std::unique_ptr<rt::SoundSystem>(rt::Stage&)> sound;
        std::unique_ptr<rt::System> system;
        // The alert dialog, made once the stage exists (its outcomes go through the queue).
        std::function<std::unique_ptr<rt::NativeAlert>(rt::Stage&)> alert;
        bool headless = false;
        // The web view is the browser helper (else the scripted stand-in).
        bool webHelper = false;
    };
    // Makes the stage and the services and runs the entry; then runs the stage's first
    // frame, puts the root clip on the stage (its frame 1 script runs) and draws the first
    // picture. The next frame is one frame period away.
    rt::Status start(Backends backends, const AppEntry& entry);
    // After the renderer has drawn into frame().
    virtual void frameDrawn() {}
    // Writes a picture as the display shows it: opaque, as over a black screen.
    static rt::Status writeScreenPicture(const rt::PixelImage& picture, const std::string& path);
    // Where the browser helper's windows go; none with the scripted stand-in.
    rt::WebViewScreen* webScreen() { return webScreen_.get(); }

    HostSetup setup_;
    rt::PixelImage frame_;

private:
    // Declared first so that it goes last: everything below may talk to it while going.
    std::unique_ptr<rt::Stage> stage_;
    // Hands its pictures to the stage's completion queue, so it goes just before the stage.
    std::unique_ptr<rt::Camera> camera_;
    rt::VirtualCamera* virtualCamera_ = nullptr;
    // Reads the stage's clock when virtual, so it goes before the stage.
    std::unique_ptr<rt::Microphone> microphone_;
    rt::VirtualMicrophone* virtualMicrophone_ = nullptr;
    // The web view's back end: views made by the app share these with it.
    std::shared_ptr<rt::ScriptedWeb> scriptedWeb_;
    std::shared_ptr<rt::WebViewScreen> webScreen_;
    std::unique_ptr<rt::Renderer> renderer_;
    std::unique_ptr<rt::DeviceInfo> device_;
    std::unique_ptr<rt::PrivateFolder> dataFolder_;
    std::unique_ptr<rt::InstallFolder> installFolder_;
    std::unique_ptr<rt::System> system_;
    std::unique_ptr<rt::NativeAlert> alert_;
    std::unique_ptr<rt::SoundSystem> sound_;
    std::unique_ptr<HostContext> context_;
    StateLine state_;
    std::shared_ptr<rt::Clip> root_;
    std::int64_t framesDrawn_ = 0;
    bool quit_ = false;
    bool scriptStarted_ = false;
};

}  // namespace host
