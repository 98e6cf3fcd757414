#include "crossCell/crossCellMenu.h"

#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "runtime/base/log.h"

crossCellMenu::crossCellMenu(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(1, [this] { stop(); });
    addFrameScript(noAdvertisementFrame, [this] { resizeForAndroid::expandToScreen(childByName("logo")); });
}

void crossCellMenu::addedToStage() {
    rt::Clip::addedToStage();
    // The area is built when the menu frame that holds it is shown: fitting measures it in
    // the main animation, so it has to be placed there first.
    if (built_) return;
    built_ = true;
    if (totalFrames() >= noAdvertisementFrame) gotoAndStop(noAdvertisementFrame);
    else stop();
    appServices::showScreenShot(false);
}

void crossCellMenu::showWebLink(const std::string& link, std::weak_ptr<webLinkOwner>) {
    rt::log("cross-sell: link " + link + " (no web view yet)");
}
