#include "host/storybook_host.h"

#include "runtime/base/free_memory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/sample_scene.h"
#include "runtime/base/log.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/clip.h"
#include "runtime/display/stage.h"
#include "runtime/media/image/image_file.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sdl_microphone.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/media/sound/virtual_microphone.h"
#include "runtime/media/text/text_engine.h"
#include "runtime/services/device.h"
#include "runtime/services/device_camera.h"
#include "runtime/services/virtual_camera.h"
#include "runtime/services/install_folder.h"
#include "runtime/services/native_alert.h"
#include "runtime/services/private_folder.h"
#include "runtime/services/system.h"
#include "runtime/services/web_view_helper.h"
#include "runtime/services/web_view_scripted.h"
#include "runtime/services/web_view_screen.h"

namespace host {

namespace {
// The application-private folder: <XDG data home>/storybook/ on the desktop.
constexpr const char* kDataFolderName = "storybook";
// Headless runs repeat exactly, random numbers included.
constexpr std::uint64_t kHeadlessSeed = 1;
// The page size content is authored for.
constexpr double kReferenceWidth = 320, kReferenceHeight = 480;
}  // namespace

StorybookHost::StorybookHost(HostSetup setup) : setup_(std::move(setup)) { rt::keepLargeBlocksMapped(); }

StorybookHost::~StorybookHost() {
    if (!stage_) return;
    // Take the tree down while the sound and the services it may call are still there, then
    // the sound, then the rest (the stage last, by declaration order).
    root_.reset();
    stage_->root()->removeChildren();
    stage_->overlay()->removeChildren();
    stage_->setSoundSink(nullptr);
    stage_->setRenderer({});
    sound_.reset();
    installFolder_.reset();
    virtualCamera_ = nullptr;
    camera_.reset();
    virtualMicrophone_ = nullptr;
    microphone_.reset();
}

std::string StorybookHost::soundsText() {
    const auto voices = sound_->mixer().voices();
    if (voices.empty()) return "sounds none\n";
    std::string out;
    for (const rt::VoiceInfo& v : voices) {
        std::string name = v.sound;
        // As on the state line, so that a line still splits into its words.
        std::replace_if(
            name.begin(), name.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }, '_');
        char rest[96];
        std::snprintf(rest, sizeof rest, " pos=%lld volume=%.2f repeats=%d\n",
                      static_cast<long long>(std::floor(v.positionMs)), static_cast<double>(v.volume), v.repeatsLeft);
        out += "sound name=" + name + rest;
    }
    return out;
}

rt::Status StorybookHost::start(Backends backends, const AppEntry& entry) {
    rt::StageOptions so;
    so.width = setup_.width;
    so.height = setup_.height;
    if (backends.headless) so.randomSeed = kHeadlessSeed;
    stage_ = std::make_unique<rt::Stage>(std::move(backends.clock), so);

    renderer_ = std::make_unique<rt::Renderer>();

    device_ = std::make_unique<rt::DeviceInfo>(setup_.device);
    device_->setDisplaySize(setup_.width, setup_.height);
    stage_->root()->addEventListener(
        rt::stageEvents::resize, [this](rt::Event&) { device_->setDisplaySize(stage_->width(), stage_->height()); });

    auto data = rt::PrivateFolder::forDesktop(kDataFolderName, setup_.dataDir);
    if (!data) return rt::Status::failure("the data folder: " + data.error());
    dataFolder_ = std::make_unique<rt::PrivateFolder>(std::move(data.value()));
    installFolder_ = std::make_unique<rt::InstallFolder>(setup_.installDir, stage_->completions());
    system_ = std::move(backends.system);
    if (backends.alert) alert_ = backends.alert(*stage_);

    const auto fonts = setup_.installDir / "fonts";
    if (!rt::installTextEngine(fonts.string())) rt::log("host: the fonts in " + fonts.string() + " could not be used");

    // The camera: virtual, none, a device, or by default the first capture device (none on
    // the headless host, whose runs must not depend on the machine).
    const std::string camera = setup_.camera.value_or(backends.headless ? "none" : "");
    if (camera == "virtual") {
        auto v = std::make_unique<rt::VirtualCamera>(stage_->completions());
        virtualCamera_ = v.get();
        camera_ = std::move(v);
    } else if (camera != "none") {
        camera_ = std::make_unique<rt::DeviceCamera>(stage_->completions(), camera);
    }
    if (camera_) rt::log("host: camera " + camera_->description());

    // The microphone: the headless host's runs must not depend on the machine. SDL's capture
    // device opens only while the parent records.
    if (backends.headless) {
        auto v = std::make_unique<rt::VirtualMicrophone>(stage_->clock());
        virtualMicrophone_ = v.get();
        microphone_ = std::move(v);
    } else {
        microphone_ = std::make_unique<rt::SdlMicrophone>();
    }

    sound_ = backends.sound(*stage_);
    stage_->setSoundSink(&sound_->spanSink());
    rt::log("host: sound through the " + sound_->output().description());

    context_ =
        std::make_unique<HostContext>(HostContext{*stage_, *device_, *installFolder_, *dataFolder_, *system_, *sound_,
                                                  *renderer_, setup_.launchArgs, state_, backends.headless});
    context_->camera = camera_.get();
    context_->microphone = microphone_.get();
    context_->alert = alert_.get();
    if (backends.webHelper) {
        webScreen_ = std::make_shared<rt::WebViewScreen>();
        rt::WebHelperOptions web;
        web.program =
            setup_.webHelperProgram.empty() ? rt::findWebHelper(programFolder()) : setup_.webHelperProgram.string();
        web.screen = webScreen_;
        web.proxy = setup_.webProxy;
        context_->makeWebView = [&queue = stage_->completions(), web] { return rt::makeHelperWebView(queue, web); };
    } else {
        scriptedWeb_ = std::make_shared<rt::ScriptedWeb>(stage_->completions());
        context_->makeWebView = scriptedWeb_->maker();
    }
    state_.add("frame", [this] { return root_ ? std::to_string(root_->currentFrame()) : std::string("0"); });
    state_.add("label", [this] { return root_ ? root_->currentLabel() : std::string(); });

    auto root = entry(*context_);
    if (!root) return root.status();
    if (!root.value()) return rt::Status::failure("the app's entry made no root clip");
    root_ = std::move(root.value());

    // The stage's first frame runs now, before the root clip is on it, so that the root
    // shows its frame 1 from now on and enters frame N at N - 1 frame periods from now
    // (a frame the stage runs moves every clip on it).
    // Headless, work in flight lands first, as before every frame (StageDriver's rule).
    if (backends.headless) stage_->completions().waitIdle(std::chrono::seconds(10));
    stage_->runDue();
    stage_->setRenderer([this](rt::Stage& s) {
        renderer_->renderStage(s, frame_);
        ++framesDrawn_;
        frameDrawn();
    });
    stage_->root()->addChild(root_);
    stage_->renderNow();
    rt::log("host: " + std::to_string(setup_.width) + " x " + std::to_string(setup_.height) + " at " +
            std::to_string(static_cast<int>(std::lround(stage_->frameRate()))) + " frames a second, device " +
            setup_.device.name + " (" + setup_.device.osDescription + ")");
    return {};
}

namespace {
rt::Status noScriptedWeb() {
    return rt::Status::failure("the web view is the browser helper; the web commands need the scripted stand-in");
}
}  // namespace

rt::Status StorybookHost::followWebLink(const std::string& address) {
    return scriptedWeb_ ? scriptedWeb_->followLink(address) : noScriptedWeb();
}

rt::Status StorybookHost::failWebLoads(const std::string& address, const std::string& why) {
    if (!scriptedWeb_) return noScriptedWeb();
    scriptedWeb_->failLoads(address, why);
    return {};
}

rt::Result<std::string> StorybookHost::webText() {
    if (!scriptedWeb_) return noScriptedWeb();
    return scriptedWeb_->stateText();
}

rt::Result<std::string> StorybookHost::settingText(const std::string& name) {
    if (context_ && context_->settingReader)
        if (auto value = context_->settingReader(name)) return *value;
    return rt::Status::failure("no setting \"" + name + "\"");
}

rt::Status StorybookHost::showOnCamera(const std::string& view) {
    if (!virtualCamera_)
        return rt::Status::failure("there is no virtual camera (start the host with --camera virtual)");
    return virtualCamera_->show(view);
}

rt::Status StorybookHost::setMicrophone(const std::string& what) {
    if (!virtualMicrophone_) return rt::Status::failure("there is no virtual microphone (the headless host has one)");
    using State = rt::VirtualMicrophone::State;
    if (what == "none" || what == "refused") {
        virtualMicrophone_->setState(what == "none" ? State::none : State::refused);
        return {};
    }
    virtualMicrophone_->setState(State::ready);
    if (what == "ready") {
        virtualMicrophone_->feedSilence();
        return {};
    }
    return virtualMicrophone_->feedFile(what);
}

std::int64_t StorybookHost::scriptOriginUs() {
    const std::int64_t now = stage_->clock().nowUs();
    if (scriptStarted_) return now;
    scriptStarted_ = true;
    // The first script starts where the frame period of the stage's first frame began,
    // even when the next frame is already due (drawing the first picture takes time on
    // the desktop): then its times fall at the same places between frames on the real
    // clock as on the virtual one.
    const std::int64_t period = std::llround(1e6 / stage_->frameRate());
    return std::max<std::int64_t>(0, stage_->nextFrameDueUs() - period);
}

rt::Status StorybookHost::writeScreenPicture(const rt::PixelImage& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0) return rt::Status::failure("no picture has been drawn yet");
    rt::PixelImage opaque = picture;
    // Premultiplied colour over black is the colour itself.
    for (int y = 0; y < opaque.height; ++y) {
        auto* row = opaque.row(y);
        for (int x = 0; x < opaque.width; ++x) row[x] |= 0xff000000u;
    }
    return rt::savePng(opaque, path);
}

AppEntry libraryEntry(std::string library, std::string symbol) {
    return [library = std::move(library),
            symbol = std::move(symbol)](HostContext& host) -> rt::Result<std::shared_ptr<rt::Clip>> {
        registerSampleClasses();
        std::filesystem::path file = library;
        if (file.is_relative()) {
            auto where = host.installFolder.location(library);
            if (!where) return rt::Status::failure("--library " + library + ": " + where.error());
            file = where.value();
        }
        rt::LoadOptions options;
        options.classes = &rt::ClassRegistry::global();
        auto loaded = rt::loadLibraryFile(file, options);
        if (!loaded) return rt::Status::failure(loaded.error());
        host.stage.setFrameRate(loaded.value()->frameRate());
        auto clip = loaded.value()->makeClip(symbol);
        if (!clip) return rt::Status::failure(file.string() + ": no clip symbol \"" + symbol + "\"");
        // Content is authored for the reference page; like the app, fit it to the display,
        // top-left, keeping its proportions, now and on every resize.
        std::weak_ptr<rt::Clip> weak = clip;
        rt::Stage& stage = host.stage;
        auto fit = [weak, &stage] {
            if (auto c = weak.lock()) {
                const double s = std::min(stage.width() / kReferenceWidth, stage.height() / kReferenceHeight);
                c->setScaleX(s);
                c->setScaleY(s);
            }
        };
        fit();
        stage.root()->addEventListener(rt::stageEvents::resize, [fit](rt::Event&) { fit(); });
        return clip;
    };
}

}  // namespace host
