/*
 * Runs an information panel on the shell's display. addToDisplay swaps the panel's clip in for a
 * placeholder, setup builds the tabs and the button and applies the first-start rule, and from
 * then on the button's callback toggles the panel through showDialog. The shell is held weakly and
 * the clip may be missing, so both are checked before use. destroy takes it all down again, and
 * the destructor calls it.
 */
#include "info/ipadInfo.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "crossCell/crossCellMenu.h"
#include "info/playtipsloader.h"
#include "runtime/display/clip.h"
#include "runtime/display/container.h"
#include "runtime/display/stage.h"

ipadInfo::ipadInfo(std::shared_ptr<rt::Clip> panel, std::weak_ptr<rt::Container> shell)
    : mcMain(std::move(shell)), themc(std::move(panel)) {}

ipadInfo::~ipadInfo() { destroy(); }

void ipadInfo::addToDisplay(const std::shared_ptr<rt::DisplayObject>& placeholder) {
    auto shell = mcMain.lock();
    if (!themc || !shell) return;
    themc->gotoAndStop(tabController::closedFrame);
    int index = shell->numChildren();
    if (placeholder && placeholder->parent() == shell.get()) {
        index = shell->childIndex(placeholder.get());
        // Held weakly: removeFromDisplay can put the placeholder back only while something else
        // keeps it alive.
        swapChild = placeholder;
        shell->removeChild(placeholder.get());
    }
    shell->addChildAt(themc, index);

    resizeForAndroid::expandToScreen(themc, -1, -1, false, false, true);
    const double width = resizeForAndroid::stageWidth;
    const double height = resizeForAndroid::stageHeight;
    // On a 480 by 800 stage Y becomes 2 * 800 / 480, about 3.3, and X moves by 1.1 * 480 / 320 =
    // 1.65, provided 480 is above WIDTH.
    if (resizeForAndroid::sizeRecorded()) {
        if (height > width && width > resizeForAndroid::WIDTH) themc->setX(themc->x() + 1.1 * width / 320);
        themc->setY(2 * height / 480);
    }
}

void ipadInfo::setup() {
    auto shell = mcMain.lock();
    if (themc) thetabController = std::make_unique<tabController>(*this);
    if (auto info = shell ? shell->child<rt::Clip>("info") : nullptr) {
        infoButton = std::make_unique<gbutton>(info);
        infoButton->setController(this, &ipadInfo::buttonCallBack);
    }

    // Read before the next line clears the flag off the iPad, because the branches below still
    // need to know.
    const bool wasFirstStart = globalSettings::b_firstTimeStarted;
    if (!appServices::b_isIPAD) globalSettings::b_firstTimeStarted = false;
    if (globalSettings::b_firstTimeStarted) {
        b_showParentTipsWhenclose = true;
    } else if (wasFirstStart) {
        isOpen = true;
        if (thetabController) thetabController->showPlayInitDialog();
        b_showParentTipsWhenclose = false;
    }
    if (wasFirstStart) {
        // The stored flag goes down unless playtipsloader::completed() set b_resetStartupVariable
        // for newer tips.
        globalSettings::b_firstTimeStarted = playtipsloader::b_resetStartupVariable;
        appServices::saveData();
    }

    if (rt::Stage* stage = appPlatform::get().stage) {
        // The callback uses a bare this, which is why destroy() cancels the timer even when remove
        // is false.
        itimerInterval = rt::TimerHandle::once(stage->timers(), armingDelayMs, [this] {
            itimerInterval.release();
            if (infoButton) infoButton->addTheEvents(true);
        });
    }
}

void ipadInfo::buttonCallBack(gbutton&, rt::Event&) { showDialog(); }

// At a first start on an iPad, the first tap turns isOpen true and shows tab 1. The second turns
// it false, but the dialog is still owed, so isOpen goes back to true and the dialog appears. The
// third closes the panel.
void ipadInfo::showDialog() {
    isOpen = !isOpen;
    if (!thetabController) return;
    if (isOpen) {
        thetabController->showTab(1);
        return;
    }
    thetabController->destroy(false);
    if (b_showParentTipsWhenclose) {
        isOpen = true;
        thetabController->showPlayInitDialog();
        b_showParentTipsWhenclose = false;
    }
}

void ipadInfo::setVisible(bool visible) {
    if (infoButton) infoButton->setVisible(visible);
    if (themc) themc->setVisible(visible);
    if (!visible) appServices::removeResizerfixOrientationForAndroid();
}

void ipadInfo::showWebLink(const std::string& link) {
    auto menu = thecrossCellMenu.lock();
    if (!menu) {
        if (auto shell = mcMain.lock())
            menu = std::dynamic_pointer_cast<crossCellMenu>(shell->childByName("thewebComponent"));
        thecrossCellMenu = menu;
    }
    if (menu) menu->showWebLink(link, weak_from_this());
}

void ipadInfo::linkDone() {
    setVisible(true);
    if (auto menu = thecrossCellMenu.lock()) menu->showBorderAndButtons(true);
}

void ipadInfo::removeFromDisplay() {
    auto shell = mcMain.lock();
    if (!themc || !shell || themc->parent() != shell.get()) return;
    // Taken before the removal, so that the placeholder returns to the same depth.
    const int index = shell->childIndex(themc.get());
    shell->removeChild(themc.get());
    if (auto placeholder = swapChild.lock(); placeholder && !placeholder->parent())
        shell->addChildAt(placeholder, index);
    swapChild.reset();
}

// Without remove, just the timer stops. Otherwise themc and mcMain are reset last, because
// removeFromDisplay needs both.
void ipadInfo::destroy(bool, bool remove) {
    itimerInterval.cancel();
    if (!remove) return;
    if (thetabController) thetabController->destroy(true);
    thetabController.reset();
    if (infoButton) infoButton->destroy();
    infoButton.reset();
    removeFromDisplay();
    themc.reset();
    mcMain.reset();
}
