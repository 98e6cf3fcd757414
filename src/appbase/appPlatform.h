#pragma once
// The host's services as the app reaches them. The app's entry installs them before it makes
// the application object and they stay valid until the application object goes; code that
// runs without a host (unit tests of single pieces) finds them missing and does without.

#include <memory>
#include <string>
#include <vector>

#include "runtime/services/web_view.h"

namespace rt {
class BackgroundWorker;
class Camera;
class Microphone;
class DeviceInfo;
class HttpClient;
class InstallFolder;
class NativeAlert;
class Packages;
class PrivateFolder;
class Renderer;
class SoundSystem;
class Stage;
class System;
}  // namespace rt

struct appPlatform {
    rt::Stage* stage = nullptr;
    rt::DeviceInfo* device = nullptr;
    rt::InstallFolder* installFolder = nullptr;
    rt::PrivateFolder* dataFolder = nullptr;
    rt::System* system = nullptr;
    rt::SoundSystem* sound = nullptr;
    rt::Renderer* renderer = nullptr;
    // The front camera of the cover sensing; none when the host has no camera.
    rt::Camera* camera = nullptr;
    // The microphone the parent records their voice with; none when the host has none.
    rt::Microphone* microphone = nullptr;
    // The libraries loaded while the app runs (main.lib, the logo, the panel's package).
    std::shared_ptr<rt::Packages> packages;
    // The HTTP client of the content updates, and the thread their checks and decoding run
    // on; both report through the stage's completion queue.
    std::shared_ptr<rt::HttpClient> http;
    std::shared_ptr<rt::BackgroundWorker> worker;
    // The update server's base address for this run instead of the settings' ("" for none).
    std::string updateServer;
    // Makes the embedded web view of the in-app pages; empty when the host has none.
    rt::WebViewMaker makeWebView;
    // The system's alert dialog; none when the host has none.
    rt::NativeAlert* alert = nullptr;
    // The arguments the app was launched with, in order.
    std::vector<std::string> launchArgs;

    static appPlatform& get() {
        static appPlatform current;
        return current;
    }
    static void install(appPlatform platform) { get() = std::move(platform); }
    static void clear() { get() = appPlatform{}; }
};
