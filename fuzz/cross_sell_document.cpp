// The cross-sell document from any bytes, as the copy restored from the settings record: the
// updater reads it when the shell's deadline comes with no server copy taken (as on an early
// launch), makes a record per advertisement and loads each one's pictures for the screen. Nothing may crash or leak,
// and the advertisements it offers have both pictures.

#include <cstdint>
#include <memory>
#include <string>

#include "appbase/resizeForAndroid.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "fuzz_support.h"
#include "update_platform.h"

namespace {

class Screen : public crossSellScreen {
public:
    void adAssetsLoaded() override { ++loaded; }
    void problemLoading() override { ++problems; }
    int loaded = 0, problems = 0;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& platform = fuzz::updatePlatform();
    platform.freshSettings();
    // The phone's size class: the documents give pictures per class.
    resizeForAndroid::b_AndroidLabel = "android1";
    updatingCrossSells::resetClassState();
    updatingCrossSells::adXmlText = std::string(fuzz::asText(data, size));
    {
        updatingCrossSells updater(&platform.install());
        platform.settle();
        updater.runOutOftimetoLoadedXml("the shell's deadline", true);
        platform.settle();
        auto screen = std::make_shared<Screen>();
        for (const auto& ad : updater.getAdsLoaded()) {
            FUZZ_CHECK(ad->downloadCount == 2, ad->id);
            updater.loadImagesForAd(ad->id, screen);
            platform.settle();
        }
        for (const auto& ad : updater.getAdsLoaded()) updater.unloadAdImages(ad->id);
    }
    platform.settle();
    updatingCrossSells::resetClassState();
    return 0;
}
