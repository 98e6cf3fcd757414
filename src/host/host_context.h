#pragma once
// What the host hands the app: the stage and every platform service, made and owned by the
// host for the whole run. The app keeps references; they stay valid until the host ends.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/state_line.h"
#include "runtime/services/web_view.h"

namespace rt {
class Camera;
class DeviceInfo;
class InstallFolder;
class Microphone;
class NativeAlert;
class PrivateFolder;
class Renderer;
class SoundSystem;
class Stage;
class System;
}  // namespace rt

namespace host {

struct HostContext {
    rt::Stage& stage;
    rt::DeviceInfo& device;
    rt::InstallFolder& installFolder;
    rt::PrivateFolder& dataFolder;
    rt::System& system;
    rt::SoundSystem& sound;
    rt::Renderer& renderer;  // also for snapshots ("drawn into a pixel image")
    std::vector<std::string> launchArgs;
    // Fields of the script's "state" line; the app adds its own.
    StateLine& state;
    bool headless = false;
    // The camera of the cover sensing, or none.
    rt::Camera* camera = nullptr;
    // The microphone the parent records with, or none.
    rt::Microphone* microphone = nullptr;
    // The system's alert dialog.
    rt::NativeAlert* alert = nullptr;
    // Makes the in-app web view: the browser helper, or the headless host's scripted stand-in.
    rt::WebViewMaker makeWebView;
    // One of the app's settings by name, for the script's "setting" command; the app sets
    // it. Nothing for a name it does not know.
    std::function<std::optional<std::string>(const std::string& name)> settingReader;
};

}  // namespace host
