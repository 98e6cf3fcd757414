#include "info/ipadInfo.h"

#include "crossCell/crossCellMenu.h"
#include "runtime/display/clip.h"
#include "runtime/display/container.h"

ipadInfo::ipadInfo(std::shared_ptr<rt::Clip> panel, std::weak_ptr<rt::Container> shell)
    : themc(std::move(panel)), mcMain(std::move(shell)) {}

ipadInfo::~ipadInfo() { destroy(); }

void ipadInfo::addToDisplay(const std::shared_ptr<rt::DisplayObject>& placeholder) {
    auto shell = mcMain.lock();
    if (!themc || !shell) return;
    themc->gotoAndStop(1);
    int index = shell->numChildren();
    if (placeholder && placeholder->parent() == shell.get()) {
        index = shell->childIndex(placeholder.get());
        swapChild = placeholder;
        shell->removeChild(placeholder.get());
    }
    shell->addChildAt(themc, index);
}

void ipadInfo::setup() {
    auto shell = mcMain.lock();
    if (!shell) return;
    if (auto info = std::dynamic_pointer_cast<rt::Clip>(shell->childByName("info")); info && info->hasLabel("up"))
        info->gotoAndStop("up");
}

void ipadInfo::setVisible(bool visible) {
    if (themc) themc->setVisible(visible);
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

void ipadInfo::linkDone() { setVisible(true); }

void ipadInfo::removeFromDisplay() {
    auto shell = mcMain.lock();
    if (!themc || !shell || themc->parent() != shell.get()) return;
    const int index = shell->childIndex(themc.get());
    shell->removeChild(themc.get());
    if (auto placeholder = swapChild.lock(); placeholder && !placeholder->parent())
        shell->addChildAt(placeholder, index);
    swapChild.reset();
}

void ipadInfo::destroy(bool, bool remove) {
    if (!remove) return;
    removeFromDisplay();
    themc.reset();
    mcMain.reset();
}
