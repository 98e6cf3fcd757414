/*
 * Wraps a gbutton and forwards to it while it exists; after destroy() the calls do nothing and
 * clip() gives null.
 */
#include "info/tabgButton.h"

#include "runtime/display/clip.h"

tabgButton::tabgButton(std::shared_ptr<rt::Clip> clip, bool keepSound) {
    if (clip) clip->gotoAndStop(1);
    gbut = std::make_unique<gbutton>(std::move(clip));
    if (!keepSound) gbut->setSound("");
}

tabgButton::~tabgButton() { destroy(); }

void tabgButton::setController(gbutton::clickHandler handler) {
    if (gbut) gbut->setController(std::move(handler));
}

void tabgButton::setText(std::string caption) {
    if (gbut) gbut->setText(std::move(caption));
}

void tabgButton::addTheEvents(bool enable) {
    if (gbut && isEnabled) gbut->addTheEvents(enable);
}

// Settle visibility before calling addTheEvents: while hidden, neither enabling nor disabling is
// passed on.
void tabgButton::setVisible(bool visible) {
    isEnabled = visible;
    if (gbut && gbut->theMc) gbut->theMc->setVisible(visible);
}

// Runs again from the destructor, where the null check makes it harmless.
void tabgButton::destroy() {
    if (!gbut) return;
    gbut->destroy();
    gbut.reset();
}

std::shared_ptr<rt::Clip> tabgButton::clip() const { return gbut ? gbut->theMc : nullptr; }
