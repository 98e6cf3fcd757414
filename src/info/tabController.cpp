/*
 * Moves the panel's clip to the frame of a tab or of the dialog and builds the objects that belong
 * to it. showTab does most of this: it drops the old buttons, settles which tab to show, moves the
 * clip, then adds, lays out and enables new buttons. A tap comes back through tabCallBack, which
 * runs showTab again or asks the owner for its dialog. Texts are looked up by tab id, and a
 * missing document or tab gives empty strings.
 */
#include "info/tabController.h"

#include "appbase/appServices.h"
#include "info/ipadInfo.h"
#include "info/playtipsloader.h"
#include "runtime/display/clip.h"
#include "runtime/display/container.h"

namespace {

// The menu's ambient clouds: "ambientClouds", inside it "menuclouds", inside that "ambient_4".
std::shared_ptr<rt::Clip> findClouds(const std::shared_ptr<rt::Container>& shell) {
    std::shared_ptr<rt::Container> at = shell;
    for (const char* name : {"ambientClouds", "menuclouds"}) {
        // Once a level is missing, null carries through the remaining steps, so the caller gets
        // null.
        at = at ? at->child<rt::Container>(name) : nullptr;
    }
    return at ? at->child<rt::Clip>("ambient_4") : nullptr;
}

}  // namespace

tabController::tabController(ipadInfo& owner) : theipadInfo(owner), themc(owner.themc) {
    if (themc) {
        themc->gotoAndStop(closedFrame);
        // An upper bound for the search in addTabs, which skips numbers that have no clip.
        inumTabs = themc->totalFrames() - 1;
    }
    // If parsing fails, thexmlData stays unset and tabWithId returns an empty element for every
    // id.
    if (auto document = rt::XmlDocument::parse(playtipsloader::playTipsText)) thexmlData = std::move(document.value());
    theclouds = findClouds(owner.mcMain.lock());
    if (theclouds) theclouds->play();
}

tabController::~tabController() { clearTabs(); }

rt::XmlElement tabController::tabWithId(int tab) const {
    if (!thexmlData) return {};
    return thexmlData->root().childWhere("tab", "id", std::to_string(tab));
}

std::string tabController::partOf(const rt::XmlElement& tab, const char* part) {
    return tab ? tab.child(part).text() : std::string();
}

bool tabController::isIpadOnly(const rt::XmlElement& tab) {
    return tab && tab.numberAttribute("ipadOnly").value_or(0) != 0;
}

// Both parts are needed; a tab absent from the document counts as empty too.
bool tabController::isEmpty(const rt::XmlElement& tab) {
    return partOf(tab, "name").empty() || partOf(tab, "content").empty();
}

void tabController::showTab(int tab) {
    if (theclouds) theclouds->stop();
    clearTabs();
    rt::XmlElement element = tabWithId(tab);
    if (tab == 1 && isEmpty(element)) {
        tab = 2;
        element = tabWithId(2);
        if (isIpadOnly(element) && !appServices::b_isIPAD) {
            tab = 3;
            element = tabWithId(3);
            if (isEmpty(element)) return;
        }
    }
    // Assigning over the old page would build the new one while the old still existed, so it goes
    // first, before the clip changes frame.
    thetabControl.reset();
    if (!themc) return;
    themc->gotoAndStop(tab + 2);
    thetabControl = std::make_unique<tabControl>(tab, themc, partOf(element, "content"), theipadInfo.weak_from_this(),
                                                 appServices::playTipsPicture("tab" + std::to_string(tab)));
    addTabs();
    // Layout has to precede addEvents: hiding a button clears its isEnabled, and that keeps
    // addEvents from turning it on.
    layOutTabButtons();
    if (theCloseButton) theCloseButton->setText(thexmlData ? thexmlData->root().child("closeButton").text() : "");
    addEvents(true);
}

void tabController::showPlayInitDialog() {
    if (!themc) return;
    themc->gotoAndStop(dialogFrame);
    const rt::XmlElement tab4 = tabWithId(4);
    thePlayTipsDialog = std::make_unique<playTipsDialog>(*this);
    thePlayTipsDialog->showDialog(partOf(tab4, "content"), partOf(tab4, "learnMoreButton"),
                                  partOf(tab4, "closeButton"));
}

void tabController::gotoPlayTips() {
    clearTabs();
    theipadInfo.isOpen = true;
    showTab(1);
}

void tabController::closePlayTips() {
    theipadInfo.isOpen = true;
    theipadInfo.showDialog();
}

// Appends to lstOfTabs without emptying it, so clearTabs must have run before.
void tabController::addTabs() {
    if (!themc) return;
    if (auto close = themc->child<rt::Clip>("theCloseButton")) {
        theCloseButton = std::make_unique<tabgButton>(close, true);
        theCloseButton->setController(this, &tabController::tabCallBack);
    }
    for (int k = 1; k <= inumTabs; ++k) {
        auto clip = themc->child<rt::Clip>("tab" + std::to_string(k));
        if (!clip) continue;
        auto button = std::make_unique<tabgButton>(clip);
        button->setController(this, &tabController::tabCallBack);
        lstOfTabs.push_back(std::move(button));
    }
}

void tabController::layOutTabButtons() {
    if (lstOfTabs.empty()) return;
    auto first = lstOfTabs.front()->clip();
    // Starts at the first button's place even if that one is hidden. With x 100 and widths of 80,
    // hiding tab 1 puts tab 2 at 100 and tab 3 at 180.
    double x = first ? first->x() : 0;
    for (std::size_t i = 0; i < lstOfTabs.size(); ++i) {
        tabgButton& button = *lstOfTabs[i];
        const int tab = static_cast<int>(i) + 1;
        const rt::XmlElement element = tabWithId(tab);
        button.id = std::to_string(tab);
        button.setText(partOf(element, "name"));
        const bool hidden = (isIpadOnly(element) && !appServices::b_isIPAD) || isEmpty(element);
        button.setVisible(!hidden);
        if (hidden) continue;
        if (auto clip = button.clip()) {
            clip->setX(x);
            x += clip->width();
        }
    }
}

void tabController::addEvents(bool enable) {
    for (auto& button : lstOfTabs) button->addTheEvents(enable);
    if (theCloseButton) theCloseButton->addTheEvents(enable);
}

void tabController::tabCallBack(gbutton& button, rt::Event&) {
    if (theCloseButton && theCloseButton->owns(button)) {
        theipadInfo.showDialog();
        return;
    }
    for (const auto& tab : lstOfTabs) {
        if (!tab->owns(button)) continue;
        // Copied out first because showTab empties lstOfTabs, the list being walked here, hence
        // also the immediate return. The id is a number by now, as layOutTabButtons sets it before
        // events are enabled.
        const int number = std::stoi(tab->id);
        showTab(number);
        return;
    }
}

// Can be called repeatedly. The page in thetabControl is left alone; showTab and destroy drop it
// themselves.
void tabController::clearTabs() {
    if (theCloseButton) theCloseButton->destroy();
    theCloseButton.reset();
    if (thePlayTipsDialog) thePlayTipsDialog->destroy();
    thePlayTipsDialog.reset();
    for (auto& tab : lstOfTabs) tab->destroy();
    lstOfTabs.clear();
}

void tabController::destroy(bool dispose) {
    clearTabs();
    if (theclouds) theclouds->play();
    thetabControl.reset();
    if (themc) themc->gotoAndStop(closedFrame);
    if (dispose) thexmlData.reset();
}
