// The book screens: each page's fitting, the book controller's start and end, the cover
// callbacks, the cover-simulation control "but" and the end of narration.

#include "book/sceneController.h"
#include "cover/closeAnimations.h"
#include "cover/sensor.h"
#include "crossCell/crossCellMenu.h"
#include "info/ipadInfo.h"
#include "runtime/base/log.h"
#include "runtime/display/touch.h"
#include "appbase/globalSettings.h"
#include "shell/main.h"
#include "appbase/resizeForAndroid.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace {

// Handed to sceneController::create for either book; the screen map gives both books pages 1 to 7,
// so one count serves the two.
constexpr int pagesPerBook = 7;

void fitWithVerticalTrim(const std::shared_ptr<rt::DisplayObject>& object) {
    resizeForAndroid::expandToScreen(object, -1, -1, false, true);
}
void fitCentred(const std::shared_ptr<rt::DisplayObject>& object) {
    resizeForAndroid::expandToScreen(object, -1, -1, false, false, true);
}

// Gives "game1" for book 1. The result is both the prefix of the page clips' names and the value
// stored in bookToPlay, so changing it affects both uses.
std::string bookName(int book) { return "game" + std::to_string(book); }

}  // namespace

// The page clip's name is built from both numbers: book 2, page 3 looks up "game2_sceneAnim3".
void main::enterBookPage(int book, int page) {
    fitWithVerticalTrim(childByName("playToMe_Text"));
    fitWithVerticalTrim(childByName("readToMe_Text"));
    fitCentred(childByName(bookName(book) + "_sceneAnim" + std::to_string(page)));
}

// Sets up page 1, then points everything that reacts to the cover at this book. For book 2 that is
// the close object "closeDialogGame2", the sensor callback "checkTheTouchPointGame2" and
// simulation C. The frame can be entered again with a controller still alive, so the steps after
// the creation block run on every entry.
void main::enterBookTitle(int book) {
    enterBookPage(book, 1);
    fitWithVerticalTrim(childByName("titleBorders"));
    resizeForAndroid::expandToScreen(childByName("titleBorderTop"));

    const std::string name = bookName(book);
    globalSettings::bookToPlay = name;
    const std::string closeName = "closeDialogGame" + std::to_string(book);
    // Coming back from the title time-out keeps the controller.
    if (!mySceneController) {
        // The next cover reading is reported even if it repeats the last one.
        if (theSensor) theSensor->resetSensors();
        mySceneController = sceneController::create(closeObject(closeName), self(), pagesPerBook);
    }
    // The name must match one of the strings compared in callCoverHandler, or the reading is
    // logged and dropped.
    if (theSensor) theSensor->setCallbackFunction("checkTheTouchPointGame" + std::to_string(book));
    // Kept outside the block above so that a kept controller is also given to the close object
    // found on this entry.
    if (auto close = closeObject(closeName)) close->setSceneController(mySceneController);
    setSimulation(book == 1 ? simulation::B : simulation::C);
    isClosed = false;
}

// Despite its name this leaves mySceneController alone; clearScenes destroys and releases it. At
// most one of the three stop calls acts, since the first match sets the handler to none.
void main::destroySceneController() {
    // The reference stays.
    if (msgGestureDiag) msgGestureDiag->destroy();
    stopSimulation(simulation::A);
    stopSimulation(simulation::B);
    stopSimulation(simulation::C);
}

// The simulation listener goes before the controller. Dropping the reference at the end is what
// makes the next enterBookTitle create a new controller.
void main::clearScenes() {
    destroySceneController();
    if (mySceneController) mySceneController->destroy();
    mySceneController.reset();
}

void main::checkTheTouchPointMenu(bool closed) {
    if (auto* panel = crossSellPanel()) panel->OpenClose(closed);
    if (auto close = closeObject("closeDialogMenu")) close->OpenClose(closed);
    // The two timers are touched only while a book controller exists. The title time-out is
    // started for either cover state, while the idle sounds stop on closing and start on opening.
    if (mySceneController) {
        if (sceneController::thetitleTimeout) sceneController::thetitleTimeout->startTimer();
        if (sceneController::theidleSounds) {
            if (closed) sceneController::theidleSounds->clearTimer();
            else sceneController::theidleSounds->startTimer();
        }
    }
}

void main::checkTheTouchPointGame1(bool closed) {
    if (auto close = closeObject("closeDialogGame1")) close->OpenClose(closed);
}

void main::checkTheTouchPointGame2(bool closed) {
    if (auto close = closeObject("closeDialogGame2")) close->OpenClose(closed);
}

// True means the name was recognised, not that a close object was found and moved.
bool main::callCoverHandler(std::string_view handlerName, bool closed) {
    if (handlerName == "checkTheTouchPointMenu") checkTheTouchPointMenu(closed);
    else if (handlerName == "checkTheTouchPointGame1") checkTheTouchPointGame1(closed);
    else if (handlerName == "checkTheTouchPointGame2") checkTheTouchPointGame2(closed);
    else {
        rt::log("main: no cover handler \"" + std::string(handlerName) + "\"");
        return false;
    }
    return true;
}

void main::reportCover(std::string_view handlerName, bool closed) {
    callCoverHandler(handlerName, closed);
    // The cover-simulation control follows, so its next click closes again.
    isClosed = closed;
    if (theSensor) theSensor->resetSensors();
}

// The old listener and handler are dropped first, so one click cannot run two handlers. Passing
// none still applies the control's visibility and touch settings.
void main::setSimulation(simulation handler) {
    simulationListener_.remove();
    simulationHandler_ = simulation::none;
    simulationControl_.reset();
    auto control = childByName("but");
    if (control) {
        // A control for testing the cover logic: release builds neither show it nor let it
        // take touches (the cover key stands in for it).
        control->setVisible(globalSettings::b_showSettings);
        control->setTouchEnabled(globalSettings::b_showSettings);
        if (auto holder = std::dynamic_pointer_cast<rt::Container>(control))
            holder->setTouchChildren(globalSettings::b_showSettings);
    }
    // Without a "but" child the handler stays none, so the cover key does nothing on such a screen
    // either.
    if (!control || handler == simulation::none) return;
    simulationControl_ = control;
    simulationHandler_ = handler;
    simulationListener_ = rt::ListenerHandle::listen(control, rt::touch::click, [this, handler](rt::Event&) {
        if (handler == simulation::A) clickedA();
        else if (handler == simulation::B) clickedB();
        else clickedC();
    });
}

// Does nothing when another handler is current, so callers may stop one that was never set.
void main::stopSimulation(simulation handler) {
    if (simulationHandler_ == handler) setSimulation(simulation::none);
}

// Dispatches on the stored handler instead of sending a click, so it works while the control is
// hidden and untouchable.
void main::simulateCover() {
    switch (simulationHandler_) {
        case simulation::A:
            clickedA();
            break;
        case simulation::B:
            clickedB();
            break;
        case simulation::C:
            clickedC();
            break;
        case simulation::none:
            break;
    }
}

// Works like checkTheTouchPointMenu, with the new state derived from isClosed, but does not pass
// it to the cross-sell panel.
void main::clickedA() {
    const bool closing = !isClosed;
    if (auto close = closeObject("closeDialogMenu")) close->OpenClose(closing);
    if (mySceneController) {
        if (sceneController::thetitleTimeout) sceneController::thetitleTimeout->startTimer();
        if (sceneController::theidleSounds) {
            if (closing) sceneController::theidleSounds->clearTimer();
            else sceneController::theidleSounds->startTimer();
        }
    }
    isClosed = closing;
}

// From isClosed false, the first call sends OpenClose(true) and the second OpenClose(false). The
// flag flips even if no close object is found.
void main::clickedB() {
    const bool closing = !isClosed;
    if (auto close = closeObject("closeDialogGame1")) close->OpenClose(closing);
    isClosed = closing;
}

void main::clickedC() {
    const bool closing = !isClosed;
    if (auto close = closeObject("closeDialogGame2")) close->OpenClose(closing);
    isClosed = closing;
}

void main::audioIsFinishedfunc() {
    rt::log("Event Called");
    // The controller may already be released by clearScenes when narration ends, hence the null
    // check.
    if (globalSettings::bookToPlay != "menu" && mySceneController)
        mySceneController->showIDLESClosedWhenAudioIsFinished();
}
