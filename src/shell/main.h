#pragma once
// The application object: the main animation, bound to the symbol "main" of main.lib. Each
// screen is a labelled frame of it (the screen map below); the pages, menus and controls are
// its named children. It makes the long-lived services when the app starts, takes the app
// through the boot, the launch logo and the download wait to the parent menu, runs the menu
// and book screens, reacts to the app going to the background and back, to the Back and
// Home keys and to a launch by the companion app, and provides the class-level services
// (sound effects, music, settings load and save, the screen snapshot) that the rest of the
// app reaches through appServices.
//
// Screen map (frames of the main animation):
//   1 boot: waits frame by frame until both shipped documents are read
//   2-4 engineering screens ("cameraSettings" 3, "magnetSettings" 4), 8 "startappipad"
//   9 "startappiphone", 10 the logo, 65 and 121 jump frames
//   177 "preloadmommyMenu1": the download wait, at most 3000 ms
//   178 "mommyMenu1" (book choice), 179 "mommyMenu2" (reading mode), 180 "gamemenu"
//   181-187 "game1" pages 1-7, 188 "PageTurnFrame_1"; 189-195 "game2", 196 "PageTurnFrame_2"
//
// Everything runs on the main thread. The host's services come through appPlatform. Made by
// main::create: the construction steps that hand out references to the object run once it
// is owned (start()).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "appbase/appServiceProvider.h"
#include "appbase/appServices.h"
#include "appbase/classFields.h"
#include "crossCell/alertManager.h"
#include "crossCell/updater/updatingCrossSells.h"
#include "info/playtipsloader.h"
#include "info/showversionInfoFromScroller.h"
#include "runtime/base/cancel_on_destroy.h"
#include "runtime/base/free_memory.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"
#include "runtime/display/stage.h"
#include "shell/displayPreloadImage.h"
#include "shell/saveRetrieveDetails.h"
#include "sound/backgroundMusic.h"
#include "sound/titleTimeout.h"
#include "runtime/media/sound/sound_bank.h"

namespace rt {
class Packages;
class RecordStore;
}  // namespace rt

class closeAnimations;
class contentLoader;
class crossCellMenu;
class gbutton;
class ipadInfo;
class playLogo;
class sceneController;
class sensor;
class engineeringScreens;
class voiceRecordings;

class main;

// The class-level members: the long-lived services made at start-up, the effects clip and
// the application object itself. Reset in this order, the services first.
#define STORYBOOK_MAIN_CLASS_FIELDS(X)                                           \
    X(std::unique_ptr<displayPreloadImage>, thedisplayPreloadImage, nullptr)     \
    X(std::unique_ptr<updatingCrossSells>, theupdatingCrossSells, nullptr)       \
    X(std::unique_ptr<playtipsloader>, theplaytipsloader, nullptr)               \
    X(std::shared_ptr<showversionInfoFromScroller>, theshowversionInfo, nullptr) \
    X(std::unique_ptr<titleTimeout>, MommyMenuTimeout, nullptr)                  \
    X(std::unique_ptr<saveRetrieveDetails>, thesaveRetrieveDetails, nullptr)     \
    X(std::unique_ptr<alertManager>, myAlert, nullptr)                           \
    X(std::unique_ptr<backgroundMusic>, bkgrndMusic, nullptr)                    \
    /* The child "effects": one labelled segment per sound effect. */            \
    X(std::weak_ptr<rt::Clip>, sndEffects, {})                                   \
    X(std::weak_ptr<main>, themainmc, {})

class main : public rt::Clip, public appServiceProvider {
public:
    explicit main(const rt::ClipInit& init);
    ~main() override;
    // Makes the application object and runs its construction steps.
    static std::shared_ptr<main> create(const rt::ClipInit& init);

    // ---- class-level members (one value for the whole app) ----
    STORYBOOK_MAIN_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState();

    // ---- the class-level services it provides (appServices reaches them) ----
    void playSfx(const std::string& effect) override;
    rt::Status openAddress(std::string_view address) override;
    void quit() override;
    void showScreenShot(bool show = true) override;
    void keepAway() override;
    // The parent menus' toggles restart the parent-menu time-out while it exists.
    void restartParentMenuTimeout() override;
    void loadData() override;
    void saveData() override;
    void playBKMusic(bool play = true) override;
    void stopMusic() override;
    void fadeOutMusic() override;
    void setAudioForBkGround() override;
    void playBKMusicBabyMenu() override;
    void releaseMemorySoon() override;

    // ---- what start-up decides from outside ----
    struct deviceFlags {
        bool iPad = false, iPhone5 = false, lowSpec = false;
        bool operator==(const deviceFlags&) const = default;
    };
    // From the operating system's description (searched in lower case).
    static deviceFlags detectDevice(std::string_view osDescription);
    // Whether a first launch argument is the companion app's ("pellowin..." with "://wobblet").
    static bool isWobbletLaunch(std::string_view firstArgument);
    // The app was launched (or invoked again) with these arguments.
    void onInvoke(const std::vector<std::string>& arguments);

    // ---- the road to the menu ----
    void gotoSkipSettings();
    void playTipsLoaded(contentLoader* loader, const std::string& message);
    void imagesLoaded();
    void gotoMain();
    void skipDownload();
    // The orientation guard; with the flag it (re)installs the one-shot resize handler.
    void fixOrientationForAndroid(bool installResizeHandler);
    void resizerfixOrientationForAndroid();
    void removeResizerfixOrientationForAndroid() override;
    std::shared_ptr<rt::DisplayObject> playTipsPicture(const std::string& id) override;
    voiceRecordings* recordings() override { return recordings_.get(); }

    // ---- life cycle, reset and return ----
    void onActivate();
    void onDeactivate();
    void reboot();
    void resetAndClear();
    void resetAndClearToMenu();
    void destroy();

    // ---- screens ----
    void menuButtonCallBack(gbutton& button, rt::Event& event);
    void callbackBackButton(gbutton& button, rt::Event& event);
    void optionCallback(gbutton& button, rt::Event& event);
    void menubabyButtonCallBack(gbutton& button, rt::Event& event);
    void startgame1();
    void startgame2();
    void game1Event();
    void game2Event();
    void clearMenuSelect();
    void clearMenu();
    void clearMenuSelect1();
    void clearScenes();
    void destroySceneController() override;
    // Cover callbacks (true: the cover closed), and the one the sensor names.
    void checkTheTouchPointMenu(bool closed);
    void checkTheTouchPointGame1(bool closed);
    void checkTheTouchPointGame2(bool closed);
    bool callCoverHandler(std::string_view handlerName, bool closed) override;
    void reportCover(std::string_view handlerName, bool closed) override;
    // The cover-simulation control "but", shown and touchable only in the engineering build.
    // The cover key does what a click on it would do on the current screen.
    void simulateCover();
    void clickedA();
    void clickedB();
    void clickedC();
    void audioIsFinishedfunc();

    // ---- instance members ----
    std::unique_ptr<sensor> theSensor;
    // The engineering build's three screens (frames 2 to 4).
    std::unique_ptr<engineeringScreens> theEngineeringScreens;
    std::unique_ptr<playLogo> theplayVideo;
    // The pending 3000 ms download-wait timer; false when none.
    rt::TimerHandle downloadTimeout;
    // Gives back what a book left behind, once the menu after it has settled.
    rt::SettledMemoryRelease memoryRelease{[this] { releaseSettledMemory(); }};
    // A book was left since the last release: its decoded sounds go too.
    bool bookLeftSinceRelease = false;
    void releaseSettledMemory();
    std::unique_ptr<contentLoader> thePlayTipsLoader;
    std::shared_ptr<sceneController> mySceneController;
    bool b_mainfirstTimeStarted = false;
    double deviceScreenWidth = -1;
    double deviceScreenHeight = -1;

    std::unique_ptr<gbutton> playGame1g, playGame2g, retShelfg, backButControl, but_readControl, but_playControl;
    std::shared_ptr<rt::Clip> obj;
    std::shared_ptr<ipadInfo> msgGestureDiag;
    double theh = 0;
    // The state of the cover-simulation control.
    bool isClosed = false;

    // The longest the download wait holds the menu back.
    static constexpr double downloadWaitMs = 3000;
    // The companion app's address scheme.
    static constexpr const char* companionAppAddress = "pellowinwobblet://";

private:
    enum class simulation { none, A, B, C };

    // Construction steps 2 to 12, once the object is owned.
    void start();
    std::shared_ptr<main> self() { return std::static_pointer_cast<main>(shared()); }
    engineeringScreens& engineering();
    rt::Stage* stage() const;
    // A listener on this object, removed when the handle goes.
    rt::ListenerHandle listen(const char* type, rt::Listener fn);

    void registerScreens();
    void takeEffects();
    void boot();
    void startBootWait();
    void stopBootWait();
    void enterStartAppIphone();
    void enterLogoFrame();
    void endLogo();
    void enterDownloadWait();
    void stopImagesPoll();
    void enterMommyMenu1();
    void enterMommyMenu2();
    void preloadChosenBook();
    void enterGameMenu();
    void enterBookTitle(int book);
    void enterBookPage(int book, int page);
    void recordDisplaySize();
    void watchResetControl();
    void setSimulation(simulation handler);
    void stopSimulation(simulation handler);
    std::shared_ptr<closeAnimations> closeObject(std::string_view name) const;
    crossCellMenu* crossSellPanel() const;
    std::unique_ptr<gbutton> makeButton(std::string_view childName, void (main::*handler)(gbutton&, rt::Event&));

    // The host's libraries and the settings record's store, for the whole run.
    std::shared_ptr<rt::Packages> packages_;
    std::unique_ptr<rt::RecordStore> records_;
    // The parent's recordings of the pages, for the whole run.
    std::unique_ptr<voiceRecordings> recordings_;

    rt::FrameListenerHandle bootWait_;
    rt::FrameListenerHandle imagesPoll_;
    rt::ListenerHandle endLogoListener_;
    rt::ListenerHandle logoFailedListener_;
    rt::ListenerHandle audioFinishedListener_;
    // The chosen book's first page and music, decoded while the parent picks the reading
    // mode, so that the first page's narration is not decoded in the frame that starts it.
    rt::SoundPreload chosenBookSounds_;
    rt::ListenerHandle resizeListener_;
    std::vector<rt::ListenerHandle> stageListeners_;
    rt::ListenerHandle resetListener_;
    std::weak_ptr<rt::DisplayObject> resetControl_;
    // The cover-simulation control's current click listener.
    std::weak_ptr<rt::DisplayObject> simulationControl_;
    rt::ListenerHandle simulationListener_;
    simulation simulationHandler_ = simulation::none;
    // The class-level services go to this object while it lives.
    appServices::installation services_;
};
