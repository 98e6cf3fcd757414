/*
 * Shows a text and two buttons on one frame of the tab controller's clip and reports the tap back
 * to that controller. showDialog makes the buttons; dialogCallBack finds out which was tapped,
 * destroys both and then calls the owner.
 */
#include "info/playTipsDialog.h"

#include "info/tabController.h"
#include "runtime/display/clip.h"
#include "runtime/display/text_box.h"

playTipsDialog::playTipsDialog(tabController& owner) : themc(owner.themc), theTabController(owner) {}

playTipsDialog::~playTipsDialog() { destroy(); }

void playTipsDialog::showDialog(const std::string& html, const std::string& learnMoreCaption,
                                const std::string& closeCaption) {
    if (!themc) return;
    themc->gotoAndStop(tabController::dialogFrame);
    if (auto txt = themc->child<rt::TextBox>("txt")) txt->setHtmlText(html);
    // A button whose clip is not on the frame stays null, and the other methods test for that.
    auto makeButton = [this](const char* name, const std::string& caption) -> std::unique_ptr<tabgButton> {
        auto clip = themc->child<rt::Clip>(name);
        if (!clip) return nullptr;
        auto button = std::make_unique<tabgButton>(clip);
        button->setController(this, &playTipsDialog::dialogCallBack);
        button->setText(caption);
        return button;
    };
    theplayInitDialLearnMoveButton = makeButton("learnMore", learnMoreCaption);
    theplayInitDialCloseButton = makeButton("closeDialog", closeCaption);
    addEvents(true);
}

void playTipsDialog::dialogCallBack(gbutton& button, rt::Event&) {
    // Both answers are worked out first, since destroy() resets the buttons they are compared
    // with.
    const bool learnMore = theplayInitDialLearnMoveButton && theplayInitDialLearnMoveButton->owns(button);
    const bool close = theplayInitDialCloseButton && theplayInitDialCloseButton->owns(button);
    // The buttons go before the owner is called, because the owner's answer clears this dialog.
    destroy();
    // A local reference, so that no member is read once the owner's call may have deleted this
    // dialog.
    tabController& owner = theTabController;
    if (learnMore) owner.gotoPlayTips();
    else if (close) owner.closePlayTips();
}

void playTipsDialog::addEvents(bool enable) {
    for (auto* button : {&theplayInitDialLearnMoveButton, &theplayInitDialCloseButton})
        if (*button) (*button)->addTheEvents(enable);
}

// Leaves null pointers behind, so a second call, such as the destructor's, finds nothing to do.
void playTipsDialog::destroy() {
    for (auto* button : {&theplayInitDialLearnMoveButton, &theplayInitDialCloseButton}) {
        if (*button) (*button)->destroy();
        button->reset();
    }
}
