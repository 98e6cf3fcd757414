/*
 * Builds the entry function through which the host brings the application up. The entry resets and
 * registers the classes, loads the library, hands the host's services to appPlatform and only then
 * makes the clip that must be of class main. Once that has worked, it adds state fields and a
 * setting reader, which look up the app's globals and the open book whenever they are called. A
 * failure comes back as a Status before any of these are added.
 */
#include "host/storybook_app.h"

#include <system_error>

#include "runtime/content/packages.h"
#include "runtime/services/background_worker.h"
#include "runtime/services/http_client.h"
#include "runtime/display/stage.h"
#include "shell/appClasses.h"
#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "shell/main.h"

namespace host {

namespace {
// The symbol of the application object.
constexpr const char* mainSymbol = "main";
}  // namespace

AppEntry storybookAppEntry(StorybookAppOptions options) {
    // The options are captured by copy, since the entry runs after this function has returned and
    // its parameter is gone.
    return [options](HostContext& host) -> rt::Result<std::shared_ptr<rt::Clip>> {
        // A fresh start, also when one process starts the app more than once (tests).
        resetAppClassState();
        globalSettings::b_showSettings = options.engineering;
        registerAppClasses(rt::ClassRegistry::global());

        auto packages = std::make_shared<rt::Packages>(host.installFolder.root(), host.stage.completions());
        auto loaded = packages->load(options.library);
        if (!loaded) return rt::Status::failure(options.library + ": " + loaded.error());
        host.stage.setFrameRate(loaded.value()->frameRate());

        appPlatform platform;
        // These are plain pointers to what the host owns, so the host's services must outlive the
        // app's use of them; packages, http and worker are shared instead.
        platform.stage = &host.stage;
        platform.device = &host.device;
        platform.installFolder = &host.installFolder;
        platform.dataFolder = &host.dataFolder;
        platform.system = &host.system;
        platform.sound = &host.sound;
        platform.renderer = &host.renderer;
        platform.camera = host.camera;
        platform.microphone = host.microphone;
        platform.alert = host.alert;
        platform.makeWebView = host.makeWebView;
        platform.packages = packages;
        platform.http = std::make_shared<rt::HttpClient>(host.stage.completions());
        platform.worker = std::make_shared<rt::BackgroundWorker>();
        platform.launchArgs = host.launchArgs;
        platform.updateServer = options.updateServer;
        appPlatform::install(std::move(platform));

        std::shared_ptr<rt::Clip> app = loaded.value()->makeClip(mainSymbol);
        // The cast gives null both for a missing clip and for one of another class, so one test
        // covers both. Passing it is also what makes the static cast further down valid. On
        // failure the platform installed just above is taken back out.
        if (!std::dynamic_pointer_cast<::main>(app)) {
            appPlatform::clear();
            return rt::Status::failure(options.library + ": the symbol \"" + mainSymbol +
                                       "\" is missing or not bound to class main");
        }

        host.state.add("bookToPlay", [] { return globalSettings::bookToPlay; });
        host.state.add("MODE", [] { return globalSettings::MODE; });
        host.state.add("launchNum", [] { return std::to_string(globalSettings::launchNum); });
        // The open book's current page and that page's label; 0 and empty without one. The
        // host holds the root clip, so the fields hold it weakly.
        std::weak_ptr<::main> application = std::static_pointer_cast<::main>(app);
        // Gives the controller only while the application lives and a scene is current, so
        // pageLabel can use currentScene() without a check of its own.
        auto book = [application]() -> std::shared_ptr<sceneController> {
            auto a = application.lock();
            return a && a->mySceneController && a->mySceneController->currentScene() ? a->mySceneController : nullptr;
        };
        host.state.add("page", [book] {
            auto c = book();
            return c ? std::to_string(c->iframeAt) : std::string("0");
        });
        host.state.add("pageLabel", [book] {
            auto c = book();
            return c ? c->currentScene()->currentLabel() : std::string();
        });
        host.settingReader = [](const std::string& name) { return globalSettings::valueText(name); };
        return app;
    };
}

bool storybookAppInstalled(const std::filesystem::path& installDir, const std::string& library) {
    std::error_code ec;
    // With the error code passed in, a path that can't be examined counts as not installed instead
    // of throwing.
    return std::filesystem::is_regular_file(installDir / library, ec);
}

}  // namespace host
