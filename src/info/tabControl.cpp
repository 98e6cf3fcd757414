/*
 * Fills one tab page, found by its number, with HTML text: for tab 2 it looks for "scroller_2" and
 * "text_2", and fills both if the panel has both.
 */
#include "info/tabControl.h"

#include "info/scrollerIphone.h"
#include "runtime/display/clip.h"
#include "runtime/display/text_box.h"

tabControl::tabControl(int tab, const std::shared_ptr<rt::Clip>& panel, const std::string& html,
                       std::weak_ptr<ipadInfo> owner, std::shared_ptr<rt::DisplayObject> picture) {
    if (!panel) return;
    const std::string n = std::to_string(tab);
    if (auto scrollerClip = panel->child<rt::Clip>("scroller_" + n)) {
        theScroller = std::make_unique<scrollerIphone>(scrollerClip);
        // The text goes in before the picture, because setText clears pictures and sets the
        // background height that addImage builds on.
        theScroller->setText(html);
        theScroller->addImage(std::move(picture));
        theScroller->setipadInfo(std::move(owner));
        theScroller->disableEnableVersionInfo(true);
    }
    if (auto box = panel->child<rt::TextBox>("text_" + n)) {
        theTextBox = box;
        theTextBox->setHtmlText(html);
    }
}

tabControl::~tabControl() { destroy(); }

void tabControl::destroy() {
    if (theScroller) theScroller->destroy();
    theScroller.reset();
    if (theTextBox) theTextBox->setHtmlText("");
    theTextBox.reset();
}
