#include "info/ipadInfo.h"

#include "runtime/display/clip.h"
#include "runtime/display/container.h"

ipadInfo::ipadInfo(std::shared_ptr<rt::Clip> panel, rt::Container* shell) : themc(std::move(panel)), mcMain(shell) {}

ipadInfo::~ipadInfo() { destroy(); }

void ipadInfo::addToDisplay(const std::shared_ptr<rt::DisplayObject>& placeholder) {
    if (!themc || !mcMain) return;
    themc->gotoAndStop(1);
    int index = mcMain->numChildren();
    if (placeholder && placeholder->parent() == mcMain) {
        index = mcMain->childIndex(placeholder.get());
        swapChild = placeholder;
        mcMain->removeChild(placeholder.get());
    }
    mcMain->addChildAt(themc, index);
}

void ipadInfo::setup() {
    if (!mcMain) return;
    if (auto info = std::dynamic_pointer_cast<rt::Clip>(mcMain->childByName("info")); info && info->hasLabel("up"))
        info->gotoAndStop("up");
}

void ipadInfo::setVisible(bool visible) {
    if (themc) themc->setVisible(visible);
}

void ipadInfo::removeFromDisplay() {
    if (!themc || !mcMain || themc->parent() != mcMain) return;
    const int index = mcMain->childIndex(themc.get());
    mcMain->removeChild(themc.get());
    if (auto placeholder = swapChild.lock(); placeholder && !placeholder->parent()) mcMain->addChildAt(placeholder, index);
    swapChild.reset();
}

void ipadInfo::destroy(bool, bool remove) {
    if (!remove) return;
    removeFromDisplay();
    themc.reset();
    mcMain = nullptr;
}
