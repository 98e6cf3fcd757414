#pragma once
// The platform the update documents' loaders run on in a fuzz target, made once per
// process: an install folder holding the shipped pictures the seed documents name, a
// private folder, the packages and the decoding thread, all reporting through a stage's
// completion queue. There is no HTTP client, and the launch is an early one, so every
// fetch is refused at once: what a run exercises is the document read and acted on.

#include <chrono>
#include <fstream>
#include <memory>

#include "appbase/appPlatform.h"
#include "appbase/appServiceProvider.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "fuzz_support.h"
#include "runtime/base/clock.h"
#include "runtime/content/packages.h"
#include "runtime/display/pixel_image.h"
#include "runtime/display/stage.h"
#include "runtime/media/image/image_file.h"
#include "runtime/services/background_worker.h"
#include "runtime/services/install_folder.h"
#include "runtime/services/private_folder.h"

namespace fuzz {

class UpdatePlatform {
public:
    UpdatePlatform() {
        auto picture = rt::PixelImage::make(2, 2);
        for (const char* name : {"books/qe/tips1.png", "books/qe/ad4/thumb401.png", "books/qe/ad4/large401.png"}) {
            auto file = installDir_.path() / name;
            std::filesystem::create_directories(file.parent_path());
            if (!rt::savePng(*picture, file.string())) std::abort();
        }
        // The shipped documents: read at the start, used only when nothing is restored.
        std::ofstream(installDir_.path() / "books/qe/info.xml") << "<playtips version=\"1.0\" xmlFormatVersion=\"2\"/>";
        std::ofstream(installDir_.path() / "books/qe/storybookandroid.xml")
            << "<crossSell version=\"1.0\" xmlFormatVersion=\"2\"/>";
        appPlatform platform;
        platform.stage = &stage_;
        platform.installFolder = &install_;
        platform.dataFolder = &data_;
        platform.packages = std::make_shared<rt::Packages>(installDir_.path(), stage_.completions());
        platform.worker = std::make_shared<rt::BackgroundWorker>();
        appPlatform::install(platform);
    }
    // The packages and the worker go before the queue they report through.
    ~UpdatePlatform() { appPlatform::clear(); }

    rt::InstallFolder& install() { return install_; }

    // Every settings field to its default, on an early launch.
    void freshSettings() {
        globalSettings::restoreDefaults();
        globalSettings::launchNum = 1;
    }

    // Lets every read and decode in flight land, and runs their reports.
    void settle() {
        for (int i = 0; i < 50; ++i) {
            stage_.completions().waitIdle(std::chrono::seconds(10));
            if (stage_.completions().drain() == 0 && stage_.completions().inFlight() == 0) return;
        }
        FUZZ_CHECK(false, "the loader's work never settled");
    }

private:
    ScratchFolder installDir_, dataDir_;
    rt::Stage stage_{std::make_unique<rt::VirtualClock>()};
    rt::InstallFolder install_{installDir_.path(), stage_.completions()};
    rt::PrivateFolder data_{dataDir_.path()};
    appServiceProvider services_;
    appServices::installation installation_{appServices::install(services_)};
};

inline UpdatePlatform& updatePlatform() {
    static UpdatePlatform platform;
    return platform;
}

}  // namespace fuzz
