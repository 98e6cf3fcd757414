// The road from the launch to the parent menu: the boot on frame 1 and its wait for the
// shipped documents, "startappiphone", the logo, the download wait and the orientation guard.

#include "cover/sensor.h"
#include "crossCell/updater/contentLoader.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "runtime/base/log.h"
#include "runtime/media/render/renderer.h"
#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "shell/main.h"

#include "shell/engineeringScreens.h"
#include "shell/playLogo.h"
#include "appbase/resizeForAndroid.h"

namespace {

constexpr int logoFrame = 10;
constexpr int jumpFrames[] = {65, 121};
constexpr int pagesPerBook = 7;
constexpr const char* logoFile = "files/logo.lib";
constexpr unsigned int logoWidth = 320, logoHeight = 480;
constexpr const char* panelPackage = "files/tabControls.lib";
constexpr const char* panelAsset = "playtips";

}  // namespace

void main::registerScreens() {
    addFrameScript(1, [this] { boot(); });
    auto onLabel = [this](std::string_view label, std::function<void()> script) {
        if (!addFrameScript(label, std::move(script))) rt::log("main: no frame \"" + std::string(label) + "\"");
    };
    onLabel("startappiphone", [this] { enterStartAppIphone(); });
    addFrameScript(2, [this] { engineering().enterSettings(); });
    onLabel("cameraSettings", [this] { engineering().enterCameraSettings(); });
    onLabel("magnetSettings", [this] { engineering().enterMagnetSettings(); });
    addFrameScript(logoFrame, [this] { enterLogoFrame(); });
    // They only catch a play-through that runs past the logo frame.
    for (int frame : jumpFrames) addFrameScript(frame, [this] { gotoAndStop("mommyMenu1"); });
    onLabel("preloadmommyMenu1", [this] { enterDownloadWait(); });
    onLabel("mommyMenu1", [this] { enterMommyMenu1(); });
    onLabel("mommyMenu2", [this] { enterMommyMenu2(); });
    onLabel("gamemenu", [this] { enterGameMenu(); });
    for (int book : {1, 2}) {
        const std::string label = "game" + std::to_string(book);
        const auto first = resolveFrame(label);
        if (!first) {
            rt::log("main: no frame \"" + label + "\"");
            continue;
        }
        addFrameScript(*first, [this, book] { enterBookTitle(book); });
        for (int page = 2; page <= pagesPerBook; ++page)
            addFrameScript(*first + page - 1, [this, book, page] { enterBookPage(book, page); });
    }
}

engineeringScreens& main::engineering() {
    if (!theEngineeringScreens) theEngineeringScreens = std::make_unique<engineeringScreens>(*this);
    return *theEngineeringScreens;
}

void main::recordDisplaySize() {
    if (auto* s = stage()) {
        resizeForAndroid::stageWidth = s->width();
        resizeForAndroid::stageHeight = s->height();
    }
}

void main::boot() {
    appServices::isLandscape = false;
    if (auto* renderer = appPlatform::get().renderer) renderer->setQuality(rt::RenderQuality::High);
    stop();
    resizeForAndroid::WIDTH = 320;
    resizeForAndroid::HEIGHT = 480;
    if (!globalSettings::b_showSettings) {
        if (theSensor) theSensor->destroy();
        theSensor = std::make_unique<sensor>(self());
        theSensor->createLightSensor();
        if (theSensor->isLightSensorSupported()) globalSettings::b_Enablecamera = true;
        else globalSettings::b_EnableMag = true;
        // The app places everything itself, in the display's own pixels.
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::isAndroidDevice(this);
        recordDisplaySize();
        fixOrientationForAndroid(false);
        resizeForAndroid::isAndroidDevice(this);
    }
    if (auto splash = child<rt::Clip>("mcSplash")) {
        resizeForAndroid::showAndroid(splash.get());
        splash->setVisible(false);
    }
    watchResetControl();
    startBootWait();
}

void main::startBootWait() {
    auto* s = stage();
    if (!s || bootWait_) return;
    bootWait_ = rt::FrameListenerHandle::listen(*s, [this] { gotoSkipSettings(); });
}

void main::stopBootWait() { bootWait_.remove(); }

void main::gotoSkipSettings() {
    if (currentFrame() != 1) return stopBootWait();
    recordDisplaySize();
    fixOrientationForAndroid(false);
    deviceScreenWidth = resizeForAndroid::stageWidth;
    deviceScreenHeight = resizeForAndroid::stageHeight;
    if (globalSettings::b_showSettings) {
        stopBootWait();
        gotoAndStop(2);
        return;
    }
    // No time-out: both documents ship with the app.
    if (!playtipsloader::b_loaded || !updatingCrossSells::b_loaded) return;
    stopBootWait();
    gotoAndStop(globalSettings::b_LaunchedFromWobblet ? "preloadmommyMenu1" : "startappiphone");
}

void main::enterStartAppIphone() {
    recordDisplaySize();
    fixOrientationForAndroid(false);
    play();
}

void main::enterLogoFrame() {
    if (globalSettings::b_showSettings) {
        // The boot left fitting off on an engineering start.
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::isAndroidDevice(this);
        recordDisplaySize();
    }
    fixOrientationForAndroid(false);
    stop();
    endLogoListener_.remove();
    logoFailedListener_.remove();
    endLogoListener_ = listen(playLogo::endEvent, [this](rt::Event&) { endLogo(); });
    // Without its logo the app goes on as if the logo had ended, rather than rest on this
    // blank frame.
    logoFailedListener_ = listen(playLogo::failedEvent, [this](rt::Event&) { endLogo(); });
    theplayVideo = std::make_unique<playLogo>(packages_, logoFile, logoWidth, logoHeight, self());
}

void main::endLogo() {
    endLogoListener_.remove();
    logoFailedListener_.remove();
    // The last picture of the logo covers the screens built next.
    showScreenShot(true);
    if (theplayVideo) theplayVideo->destroy();
    theplayVideo.reset();
    gotoAndStop("preloadmommyMenu1");
    recordDisplaySize();
    fixOrientationForAndroid(true);
}

void main::enterDownloadWait() {
    stop();
    stopImagesPoll();
    downloadTimeout.cancel();
    if (auto* s = stage())
        downloadTimeout = rt::TimerHandle::once(s->timers(), downloadWaitMs, [this] {
            downloadTimeout.release();
            skipDownload();
        });
    if (theupdatingCrossSells) theupdatingCrossSells->runOutOftimetoLoadedXml("didn't have enough time to download");
    if (theplaytipsloader) theplaytipsloader->runOutOftimetoLoadedXml("ran out of time");
    if (!thePlayTipsLoader) {
        thePlayTipsLoader = std::make_unique<contentLoader>(
            packages_, [this](contentLoader* loader, const std::string& message) { playTipsLoaded(loader, message); });
        thePlayTipsLoader->loadContent(panelPackage, panelAsset, true);
        return;
    }
    // The panel's package is already there: the menu follows at once, and the wait's timer
    // goes with it (it would otherwise take the app back to the menu later).
    downloadTimeout.cancel();
    gotoAndStop("mommyMenu1");
}

void main::playTipsLoaded(contentLoader*, const std::string&) {
    // Failures report here too: the menu follows either way.
    if (theplaytipsloader) theplaytipsloader->loadContent([this] { imagesLoaded(); });
    else imagesLoaded();
}

void main::stopImagesPoll() { imagesPoll_.remove(); }

void main::imagesLoaded() {
    stopImagesPoll();
    // Pictures that arrive after the wait has ended (by its time-out) change nothing: the
    // menu has been entered already.
    if (!downloadTimeout) {
        rt::log("images loaded after the download wait ended");
        return;
    }
    if (!theupdatingCrossSells || !theupdatingCrossSells->problemDownloadingXML) {
        rt::log("images loaded");
        gotoMain();
        if (globalSettings::launchNum == 3) globalSettings::launchNum = 4;
        saveData();
        return;
    }
    if (auto* s = stage()) imagesPoll_ = rt::FrameListenerHandle::listen(*s, [this] { imagesLoaded(); });
}

void main::gotoMain() {
    downloadTimeout.cancel();
    if (theplaytipsloader) theplaytipsloader->downloadXML();
    gotoAndStop("mommyMenu1");
}

void main::skipDownload() {
    stopImagesPoll();
    rt::log("download error timeout");
    gotoMain();
    if (globalSettings::launchNum >= 4) globalSettings::launchNum = 0;
    if (globalSettings::launchNum == 3) globalSettings::launchNum = 4;
    saveData();
}

void main::fixOrientationForAndroid(bool installResizeHandler) {
    if (deviceScreenHeight == -1) {
        deviceScreenWidth = resizeForAndroid::stageWidth;
        deviceScreenHeight = resizeForAndroid::stageHeight;
    }
    const double w = resizeForAndroid::stageWidth, h = resizeForAndroid::stageHeight;
    // A rotated report is ignored: the recorded size goes back into the fitting.
    const bool landscape = appServices::isLandscape;
    if ((landscape && w < h) || (!landscape && w > h)) {
        resizeForAndroid::stageWidth = deviceScreenWidth;
        resizeForAndroid::stageHeight = deviceScreenHeight;
    }
    if (!installResizeHandler) {
        b_mainfirstTimeStarted = globalSettings::b_firstTimeStarted;
        return;
    }
    removeResizerfixOrientationForAndroid();
    if (auto* s = stage())
        resizeListener_ = rt::ListenerHandle::listen(s->root(), rt::stageEvents::resize,
                                                     [this](rt::Event&) { resizerfixOrientationForAndroid(); });
}

void main::resizerfixOrientationForAndroid() {
    removeResizerfixOrientationForAndroid();
    clearMenuSelect();
    // The menu is rebuilt for the display as it is now (a rotated report is still ignored).
    const double recordedWidth = deviceScreenWidth, recordedHeight = deviceScreenHeight;
    recordDisplaySize();
    const bool landscape = appServices::isLandscape;
    if ((landscape && resizeForAndroid::stageWidth < resizeForAndroid::stageHeight) ||
        (!landscape && resizeForAndroid::stageWidth > resizeForAndroid::stageHeight)) {
        resizeForAndroid::stageWidth = recordedWidth;
        resizeForAndroid::stageHeight = recordedHeight;
    } else {
        deviceScreenWidth = resizeForAndroid::stageWidth;
        deviceScreenHeight = resizeForAndroid::stageHeight;
    }
    resizeForAndroid::isAndroidDevice(this);
    // The frame before, playing: the current screen's entry script runs again.
    gotoAndPlay(std::max(1, currentFrame() - 1));
    globalSettings::b_firstTimeStarted = b_mainfirstTimeStarted;
}

void main::removeResizerfixOrientationForAndroid() { resizeListener_.remove(); }

std::shared_ptr<rt::DisplayObject> main::playTipsPicture(const std::string& id) {
    return theplaytipsloader ? theplaytipsloader->getAssets(id) : nullptr;
}
