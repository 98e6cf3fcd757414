// The application object: construction, the device and the launch, the life cycle, reset
// and return, and putting the app's class-level state back to its start.

#include "shell/main.h"
#include "shell/engineeringScreens.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "book/sceneController.h"
#include "controls/gbutton.h"
#include "cover/closeAnimations.h"
#include "cover/sensor.h"
#include "crossCell/alertManager.h"
#include "crossCell/crossCellMenu.h"
#include "crossCell/updater/contentLoader.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/ipadInfo.h"
#include "info/playtipsloader.h"
#include "info/showversionInfoFromScroller.h"
#include "runtime/base/log.h"
#include "runtime/content/packages.h"
#include "runtime/display/touch.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/services/device.h"
#include "runtime/services/private_folder.h"
#include "runtime/services/record_store.h"
#include "runtime/services/system.h"
#include "appbase/appPlatform.h"
#include "shell/appClasses.h"
#include "shell/displayPreloadImage.h"
#include "appbase/globalSettings.h"
#include "shell/playLogo.h"
#include "appbase/resizeForAndroid.h"
#include "shell/saveRetrieveDetails.h"
#include "sound/backgroundMusic.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"
#include "voice/voiceRecordings.h"

namespace {

// Launches before which downloading starts; the count stops there (and the download wait
// moves it on).
constexpr unsigned int countedLaunches = 3;
// The engineering screens: frames 2 to 7.
constexpr int firstEngineeringFrame = 2, lastEngineeringFrame = 7;

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool hasPart(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

void setGlobalVolume(float volume) {
    if (auto* sound = appPlatform::get().sound) sound->mixer().setMasterVolume(volume);
}

}  // namespace

main::main(const rt::ClipInit& init) : rt::Clip(init) {
    packages_ = appPlatform::get().packages;
    // 1. The screens' entry scripts.
    registerScreens();
}

std::shared_ptr<main> main::create(const rt::ClipInit& init) {
    auto app = std::make_shared<main>(init);
    app->start();
    return app;
}

void main::start() {
    const appPlatform& platform = appPlatform::get();
    services_ = appServices::install(*this);

    // 2. The snapshot overlay and the alert manager.
    thedisplayPreloadImage = std::make_unique<displayPreloadImage>(shared());
    myAlert = std::make_unique<alertManager>();
    themainmc = self();
    // 3. The device.
    const deviceFlags device = detectDevice(platform.device ? platform.device->osDescription() : std::string());
    appServices::b_isIPAD = device.iPad;
    appServices::b_isIPhone5 = device.iPhone5;
    // 4. Touches come as single touch points on every host.
    // 5. Music, the effects clip and the settings record.
    bkgrndMusic = std::make_unique<backgroundMusic>();
    takeEffects();
    if (platform.dataFolder) {
        records_ = std::make_unique<rt::RecordStore>(platform.dataFolder->root() / "records");
        thesaveRetrieveDetails = std::make_unique<saveRetrieveDetails>(*records_);
    } else {
        rt::log("main: no data folder; the settings are not kept");
    }
    recordings_ = voiceRecordings::forPlatform();
    // 6. The launch, the reset control, the foreground.
    onInvoke(platform.launchArgs);
    watchResetControl();
    if (auto* s = stage()) {
        stageListeners_.push_back(
            rt::ListenerHandle::listen(s->root(), rt::stageEvents::activate, [this](rt::Event&) { onActivate(); }));
        stageListeners_.push_back(
            rt::ListenerHandle::listen(s->root(), rt::stageEvents::deactivate, [this](rt::Event&) { onDeactivate(); }));
    }
    // 7. An early model.
    appServices::b_lowSpecDevice = device.lowSpec;
    // 8. The stored settings, 9. this launch counted.
    loadData();
    if (globalSettings::launchNum < countedLaunches) ++globalSettings::launchNum;
    // 10. The version display and the two document readers, which start reading at once.
    // A run pointed at another update server (the host's --update-server) fetches from it,
    // whatever the version display switches to.
    showversionInfoFromScroller::runServer = platform.updateServer;
    theshowversionInfo =
        std::make_shared<showversionInfoFromScroller>(std::static_pointer_cast<rt::Container>(shared()));
    showversionInfoFromScroller::theInstance = theshowversionInfo;
    if (!platform.updateServer.empty()) {
        globalSettings::theURL = platform.updateServer;
        rt::log("update server: " + platform.updateServer);
    }
    theupdatingCrossSells = std::make_unique<updatingCrossSells>(platform.installFolder);
    theplaytipsloader = std::make_unique<playtipsloader>(platform.installFolder);
    // 11. The parent-menu time-out, without a book.
    MommyMenuTimeout = std::make_unique<titleTimeout>();
    MommyMenuTimeout->clearTimer();
    // 12. Keys.
    if (auto* s = stage())
        stageListeners_.push_back(rt::ListenerHandle::listen(s->root(), rt::stageEvents::keyDown, [this](rt::Event& e) {
            const int code = static_cast<rt::KeyEvent&>(e).keyCode();
            if (code == rt::keys::back || code == rt::keys::home) reboot();
            else if (code == rt::keys::cover) simulateCover();
        }));
}

main::~main() {
    // The handles let go of the stage's listeners and timers; what this screen made goes
    // first, then the class-level services and state of the whole app.
    stageListeners_.clear();
    resizeListener_.remove();
    bootWait_.remove();
    imagesPoll_.remove();
    downloadTimeout.cancel();
    mySceneController.reset();
    playGame1g.reset();
    playGame2g.reset();
    retShelfg.reset();
    backButControl.reset();
    but_readControl.reset();
    but_playControl.reset();
    // The cross-sell area lets go of the updater and the alert manager before they go.
    if (auto* panel = crossSellPanel()) panel->destroy();
    msgGestureDiag.reset();
    thePlayTipsLoader.reset();
    theplayVideo.reset();
    theSensor.reset();
    services_.end();
    resetAppClassState();
    packages_.reset();
    appPlatform::clear();
}

rt::Stage* main::stage() const { return appPlatform::get().stage; }

rt::ListenerHandle main::listen(const char* type, rt::Listener fn) {
    return rt::ListenerHandle::listen(shared(), type, std::move(fn));
}

main::deviceFlags main::detectDevice(std::string_view osDescription) {
    const std::string d = lowerCase(osDescription);
    deviceFlags f;
    f.iPad = hasPart(d, "ipad");
    f.iPhone5 = hasPart(d, "iphone5") || hasPart(d, "ipod5");
    f.lowSpec = hasPart(d, "iphone2") || hasPart(d, "ipad1");
    return f;
}

bool main::isWobbletLaunch(std::string_view firstArgument) {
    return firstArgument.starts_with("pellowin") && hasPart(firstArgument, "://wobblet");
}

void main::onInvoke(const std::vector<std::string>& arguments) {
    // Nothing sets the flag back while the app runs.
    if (!arguments.empty() && isWobbletLaunch(arguments.front())) globalSettings::b_LaunchedFromWobblet = true;
}

void main::resetClassState() { STORYBOOK_MAIN_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD) }

void main::watchResetControl() {
    auto control = childByName("but_reset");
    if (!control || control == resetControl_.lock()) return;
    resetControl_ = control;
    resetListener_ = rt::ListenerHandle::listen(control, rt::touch::press, [this](rt::Event&) { resetAndClear(); });
}

void main::onActivate() {
    if (!globalSettings::b_MuteAudio) setGlobalVolume(1);
    if (mySceneController) mySceneController->pause(true);
    if (sceneController::thetitleTimeout) sceneController::thetitleTimeout->startTimer();
    if (MommyMenuTimeout) MommyMenuTimeout->startTimer();
    const int frame = currentFrame();
    if (frame == 1) startBootWait();
    else if (frame >= firstEngineeringFrame && frame <= lastEngineeringFrame) gotoAndStop(1);
}

void main::onDeactivate() {
    if (mySceneController) mySceneController->pause(false);
    if (!globalSettings::b_MuteAudio) setGlobalVolume(0);
    const int frame = currentFrame();
    if (frame == 1) {
        stopBootWait();
    } else if (frame >= firstEngineeringFrame && frame <= lastEngineeringFrame) {
        if (theplayVideo) theplayVideo->destroy();
        theplayVideo.reset();
        if (theSensor) theSensor->destroy();
        theSensor.reset();
    }
}

void main::reboot() { quit(); }

void main::resetAndClear() {
    destroy();
    // The reset control lives on frame 1: a jump to the frame the app is on would not enter
    // it again, so the boot is run directly there.
    if (currentFrame() == 1) {
        stop();
        boot();
    } else {
        gotoAndStop(1);
    }
}

void main::resetAndClearToMenu() {
    showScreenShot(true);
    loadData();
    destroy();
    gotoAndStop("preloadmommyMenu1");
}

void main::destroy() {
    clearScenes();
    clearMenu();
    if (currentLabel() != "mommyMenu1") clearMenuSelect();
    if (auto fx = sndEffects.lock()) fx->gotoAndStop(1);
    // The book's pages, pictures and sounds go back to the system once the menu is up.
    bookLeftSinceRelease = true;
    releaseMemorySoon();
}
