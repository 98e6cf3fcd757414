// The menu screens: "mommyMenu1" (the adult chooses a book), "mommyMenu2" (the reading mode
// and settings) and "gamemenu" (the child's end-of-book choice), their buttons and what each
// move between them clears.

#include "book/pageSounds.h"
#include "runtime/media/sound/sound_system.h"
#include "book/sceneController.h"
#include "controls/gbutton.h"
#include "controls/muteOption.h"
#include "controls/settingsMenu.h"
#include "cover/closeAnimations.h"
#include "cover/sensor.h"
#include "crossCell/crossCellMenu.h"
#include "crossCell/updater/contentLoader.h"
#include "info/ipadInfo.h"
#include "info/playtipsloader.h"
#include "runtime/base/log.h"
#include "appbase/appPlatform.h"
#include "appbase/globalSettings.h"
#include "shell/main.h"
#include "appbase/resizeForAndroid.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace {

// With no heightOverride the object is fitted with -1; enterMommyMenu1 passes a height so that its
// two book buttons are fitted alike.
void fit(const std::shared_ptr<rt::DisplayObject>& object, double heightOverride = -1) {
    resizeForAndroid::expandToScreen(object, -1, heightOverride);
}
void fitWithVerticalTrim(const std::shared_ptr<rt::DisplayObject>& object) {
    resizeForAndroid::expandToScreen(object, -1, -1, false, true);
}

}  // namespace

// Returns null when the clip is not on the current frame, so a button member can be null and is
// tested before use. One handler can serve several buttons: it compares the address of the gbutton
// it receives with the members, and a null member never matches.
std::unique_ptr<gbutton> main::makeButton(std::string_view childName, void (main::*handler)(gbutton&, rt::Event&)) {
    auto clip = child<rt::Clip>(childName);
    if (!clip) return nullptr;
    auto button = std::make_unique<gbutton>(clip);
    button->setController(this, handler);
    button->disableEnable(false);
    return button;
}

std::shared_ptr<closeAnimations> main::closeObject(std::string_view name) const { return child<closeAnimations>(name); }

// The shared_ptr ends with this statement, so the pointer is good only while the display tree
// holds the panel. Callers use it at once and do not store it.
crossCellMenu* main::crossSellPanel() const { return child<crossCellMenu>("thewebComponent").get(); }

// Also runs again after a display resize: resizerfixOrientationForAndroid calls clearMenuSelect
// and plays on from the frame before. Buttons and dialogs made here therefore have to be undone in
// clearMenuSelect, or a rebuild would leave the old ones behind.
void main::enterMommyMenu1() {
    auto playGame1 = childByName("playGame1");
    // Read before playGame1 is fitted, because fitting can change it; playGame2 is then fitted
    // with this same value. Without playGame1 it is -1, the same as giving no override.
    theh = playGame1 ? playGame1->height() : -1;
    fit(playGame1);
    fit(childByName("playGame2"), theh);
    for (const char* name : {"theMuteButton", "thelogo", "thehomeButton", "but_retShelf", "info"})
        fit(childByName(name));
    resizeForAndroid::expandToFillScreen(childByName("borderoverlay"));

    // Only a launch from the companion app gets a working shelf button. Otherwise retShelfg stays
    // null and the art is hidden.
    if (globalSettings::b_LaunchedFromWobblet) {
        retShelfg = makeButton("but_retShelf", &main::menuButtonCallBack);
    } else if (auto shelf = childByName("but_retShelf")) {
        shelf->setVisible(false);
    }

    appServices::setQuality(true);
    stop();
    // The sound toggle has been made.
    restartParentMenuTimeout();

    obj = thePlayTipsLoader ? thePlayTipsLoader->getAssets("playtips") : nullptr;
    // The dialog takes its playtips art from thePlayTipsLoader through obj, which is null when
    // there is no loader. It is shared because the cross-sell panel is handed it below.
    msgGestureDiag = std::make_shared<ipadInfo>(obj, std::static_pointer_cast<rt::Container>(shared()));
    msgGestureDiag->addToDisplay(childByName("mcSwapTabs"));
    msgGestureDiag->setcrossCellMenu(child<crossCellMenu>("thewebComponent"));
    msgGestureDiag->setup();
    if (auto* panel = crossSellPanel()) panel->setup({theupdatingCrossSells.get(), myAlert.get(), msgGestureDiag});

    // For the rest of the run.
    if (!audioFinishedListener_)
        audioFinishedListener_ = listen("audioFinished", [this](rt::Event&) { audioIsFinishedfunc(); });

    globalSettings::bookToPlay = "menu";

    const bool lightSensor = theSensor && theSensor->hasLightSensor();
    if (lightSensor) {
        theSensor->startLightSensor();
        theSensor->setCallbackFunction("checkTheTouchPointMenu");
    }
    // The two text boxes stay visible only when there is a light sensor and showCameraLog is on;
    // either one missing hides both.
    if (!lightSensor || !globalSettings::showCameraLog) {
        for (const char* name : {"txtBox", "txtBox1"})
            if (auto box = childByName(name)) box->setVisible(false);
    }

    playGame1g = makeButton("playGame1", &main::menuButtonCallBack);
    playGame2g = makeButton("playGame2", &main::menuButtonCallBack);

    // Choosing a book does not stop this simulation: it stays set through mommyMenu2 until
    // optionCallback stops it on opening the book.
    setSimulation(simulation::A);
    isClosed = false;
}

void main::menuButtonCallBack(gbutton& button, rt::Event&) {
    // The resize handler rebuilds this menu by stepping back a frame, which would be wrong on the
    // next screen, so its listener goes before any move.
    removeResizerfixOrientationForAndroid();
    if (&button == playGame1g.get()) {
        startgame1();
    } else if (&button == playGame2g.get()) {
        startgame2();
    } else if (&button == retShelfg.get()) {
        // The button quits the app 500 ms after this.
        if (auto opened = openAddress(companionAppAddress); !opened)
            rt::log("cannot return to the companion app: " + opened.error());
    }
}

void main::startgame1() {
    // This deletes the pressed button while its own handler is still running, so nothing after it
    // may use that button.
    clearMenuSelect();
    // The value is also a frame label and a sound prefix: "game1" is where optionCallback later
    // goes, and preloadChosenBook builds "game1bkMusic" from it.
    globalSettings::bookToPlay = "game1";
    gotoAndStop("mommyMenu2");
}

void main::startgame2() {
    clearMenuSelect();
    globalSettings::bookToPlay = "game2";
    gotoAndStop("mommyMenu2");
}

// Runs both when a book is chosen and before a resize rebuild. Each part is tested first, so it
// can be called with some or all of them already gone. The dialog is destroyed before the loader
// that supplied its art.
void main::clearMenuSelect() {
    if (msgGestureDiag) msgGestureDiag->destroy();
    msgGestureDiag.reset();
    if (thePlayTipsLoader) {
        thePlayTipsLoader->destroy();
        // Two members differ only in case. thePlayTipsLoader holds the panel's package and is
        // dropped here; theplaytipsloader holds the document and its pictures, and it stays, with
        // its pictures cleared and its document requested again.
        if (theplaytipsloader) {
            theplaytipsloader->clearLoadedImages();
            theplaytipsloader->downloadXML();
        }
        // With this null, the next enterDownloadWait loads the package again instead of going
        // straight to the menu.
        thePlayTipsLoader.reset();
    }
    obj.reset();
    if (auto mute = child<muteOption>("theMuteButton")) mute->destroy();
    if (auto logo = child<rt::Clip>("thelogo")) logo->gotoAndStop(1);
    for (auto* button : {&playGame1g, &playGame2g, &retShelfg}) {
        if (*button) (*button)->destroy();
        button->reset();
    }
    if (auto* panel = crossSellPanel()) panel->destroy();
}

void main::enterMommyMenu2() {
    for (const char* name : {"but_read", "but_play", "backBut", "bookbkgnd"}) fit(childByName(name));
    fitWithVerticalTrim(childByName("theSettingsMenu"));
    stop();
    backButControl = makeButton("backBut", &main::callbackBackButton);
    but_readControl = makeButton("but_read", &main::optionCallback);
    but_playControl = makeButton("but_play", &main::optionCallback);
    // The settings panel's toggles have been made.
    restartParentMenuTimeout();
    preloadChosenBook();
}

// Gives the sounds of the book's first frame and its music a head start while the adult picks a
// mode. Without a sound system, a stage or a frame labelled with bookToPlay, nothing is preloaded.
void main::preloadChosenBook() {
    auto* sound = appPlatform::get().sound;
    const auto first = resolveFrame(globalSettings::bookToPlay);
    if (!sound || !stage() || !first) return;
    std::vector<std::string> names = soundsOnFrame(*this, *first);
    names.push_back(globalSettings::bookToPlay + "bkMusic");
    chosenBookSounds_ = sound->bank().preload(names, stage()->completions());
}

void main::callbackBackButton(gbutton&, rt::Event&) {
    showScreenShot(true);
    // setName has to come before clearMenu, which destroys the settings menu.
    if (auto menu = child<settingsMenu>("theSettingsMenu")) menu->setName();
    clearMenu();
    // Goes by way of the download wait because clearMenuSelect dropped the package that mommyMenu1
    // takes its playtips art from.
    gotoAndStop("preloadmommyMenu1");
}

void main::optionCallback(gbutton& button, rt::Event&) {
    // The comparison has to come before clearMenu, which deletes both buttons and leaves the
    // reference dangling.
    if (&button == but_readControl.get()) globalSettings::MODE = "ReadToMe";
    else if (&button == but_playControl.get()) globalSettings::MODE = "PlayToMe";
    if (auto menu = child<settingsMenu>("theSettingsMenu")) menu->setName();
    clearMenu();
    stopSimulation(simulation::A);
    if (auto close = closeObject("closeDialogMenu")) close->destroy();
    // Drops the parent-menu time-out, so it cannot run on inside the book.
    keepAway();
    if (globalSettings::b_MuteAudio) {
        // Not saved: the home control reloads the stored values.
        globalSettings::BG_Ground_Music_ON = false;
        globalSettings::b_NarratorOn = false;
        // Automatic page turning goes off with narration, the same rule that loadData applies.
        globalSettings::b_autoPlay_ReadMode = false;
    }
    gotoAndStop(globalSettings::bookToPlay);
}

void main::clearMenu() {
    if (auto menu = child<settingsMenu>("theSettingsMenu")) menu->destroy();
    for (auto* button : {&backButControl, &but_readControl, &but_playControl}) {
        if (*button) (*button)->destroy();
        button->reset();
    }
}

void main::enterGameMenu() {
    for (const char* name : {"playGame1", "playGame2", "ambient_menu"}) fit(childByName(name));
    globalSettings::bookToPlay = "menu";
    if (theSensor) theSensor->setCallbackFunction("checkTheTouchPointMenu");
    for (const char* name : {"closeDialogGame1", "closeDialogGame2"})
        if (auto close = closeObject(name)) close->destroy();
    if (mySceneController) {
        if (sceneController::thetitleTimeout) sceneController::thetitleTimeout->startTimer();
        if (sceneController::theidleSounds) sceneController::theidleSounds->startTimer();
    }
    // The members are those of mommyMenu1 with another handler; clearMenuSelect emptied them when
    // that menu was left.
    playGame1g = makeButton("playGame1", &main::menubabyButtonCallBack);
    playGame2g = makeButton("playGame2", &main::menubabyButtonCallBack);
    setSimulation(simulation::A);
    // Here the title time-out runs and no idle prompt plays.
    if (sceneController::thetitleTimeout) sceneController::thetitleTimeout->startTimer();
    if (sceneController::theidleSounds) sceneController::theidleSounds->clearTimer();
}

void main::menubabyButtonCallBack(gbutton& button, rt::Event&) {
    if (&button == playGame1g.get()) game1Event();
    else if (&button == playGame2g.get()) game2Event();
}

// Opens the book directly, without mommyMenu2, so MODE keeps the value it already has.
void main::game1Event() {
    clearMenuSelect1();
    gotoAndStop("game1");
}

void main::game2Event() {
    clearMenuSelect1();
    gotoAndStop("game2");
}

// The counterpart of clearMenuSelect for the child's menu. Unlike that one, it also stops the
// simulation and ends the scene controller of the book just read.
void main::clearMenuSelect1() {
    stopSimulation(simulation::A);
    if (auto close = closeObject("closeDialogMenu")) close->destroy();
    if (mySceneController) mySceneController->destroy();
    mySceneController.reset();
    for (auto* button : {&playGame1g, &playGame2g}) {
        if (*button) (*button)->destroy();
        button->reset();
    }
}
