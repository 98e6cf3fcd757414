/*
 * Drives the advertisement area from setup() to destroy(). Building picks the next offered
 * advertisement and asks the updater for its pictures, which answers through adAssetsLoaded() or
 * problemLoading(): the first fills the holders and shows them a frame later, the second moves on
 * along the rotation. Button presses arrive in buttonCallBack() and switch frames or open the web
 * view. Because the buttons wrap clips of the current frame, a switch disarms them, jumps, sets
 * visibility and only then arms fresh ones.
 */
#include "crossCell/crossCellMenu.h"

#include <algorithm>

#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "appbase/resizeForAndroid.h"
#include "controls/gbutton.h"
#include "crossCell/updater/adAssets.h"
#include "crossCell/webLinkOwner.h"
#include "crossCell/webViewPanel.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"

crossCellMenu::crossCellMenu(const rt::ClipInit& init) : rt::Clip(init) {
    addFrameScript(thumbnailFrame, [this] { stop(); });
    addFrameScript(largeFrame, [this] {
        resizeForAndroid::expandToScreen(childByName("webButton"));
        resizeForAndroid::expandToScreen(childByName("back_but"), -1, backButtonHeight);
        theWebLink = globalSettings::makerWebPage;
    });
    addFrameScript(noAdvertisementFrame, [this] { resizeForAndroid::expandToScreen(childByName("logo")); });
}

crossCellMenu::~crossCellMenu() = default;

std::shared_ptr<webViewPanel> crossCellMenu::webController() const { return child<webViewPanel>("webController"); }

std::shared_ptr<rt::DisplayObject> crossCellMenu::shellChild(const char* name) const {
    return parent() ? parent()->childByName(name) : nullptr;
}

std::shared_ptr<rt::Clip> crossCellMenu::loaderOf(const char* holderName) const {
    auto holder = child<rt::Clip>(holderName);
    auto frame = holder ? holder->child<rt::Clip>("obj") : nullptr;
    return frame ? frame->child<rt::Clip>("loaderObj") : nullptr;
}

void crossCellMenu::setup(shellParts parts) {
    // Stored on every call, though the building happens once; build() reads the updater from here.
    parts_ = std::move(parts);
    if (auto panel = webController()) panel->setup(std::static_pointer_cast<crossCellMenu>(shared()), parts_.alerts);
    if (built_) return;
    built_ = true;
    build();
}

void crossCellMenu::build() {
    theWebLink = globalSettings::makerWebPage;
    addEvents(true);
    // The design page is portrait: a wide, low thumbnail box and a full-page large box.
    const bool portrait = resizeForAndroid::HEIGHT > resizeForAndroid::WIDTH;
    lstpreSizes = portrait ? std::array<double, 4>{390, 104, 320, 480} : std::array<double, 4>{580, 80, 480, 320};
    if (auto large = childByName("largeAd")) large->setVisible(false);

    const auto offered = parts_.updater ? parts_.updater->getAdsLoaded() : std::vector<std::shared_ptr<adAssets>>{};
    if (!offered.empty()) {
        idAd = offered[static_cast<std::size_t>(nextPosition(offered.size()))];
        askForPictures();
        return;
    }
    addEvents(false);
    if (totalFrames() >= noAdvertisementFrame) gotoAndStop(noAdvertisementFrame);
    // showPictures() makes this call otherwise, but it is not reached without an advertisement.
    appServices::showScreenShot(false);
}

int crossCellMenu::nextPosition(std::size_t count) {
    // Wraps to -1 ahead of the increment: with three offered, a stored 1 gives 2, and a stored 2,
    // or a larger value left by a longer list, gives 0. Callers rule out an empty list first,
    // since 0 would come back for it too.
    if (globalSettings::adRandomNumber >= static_cast<int>(count) - 1) globalSettings::adRandomNumber = -1;
    ++globalSettings::adRandomNumber;
    appServices::saveData();
    return globalSettings::adRandomNumber;
}

void crossCellMenu::askForPictures() {
    if (!idAd || !parts_.updater) return;
    parts_.updater->loadImagesForAd(idAd->id, std::static_pointer_cast<crossCellMenu>(shared()));
}

void crossCellMenu::adAssetsLoaded() {
    if (destroyed_ || !idAd) return;
    idAd->adSmallImage(loaderOf("smallAd"));
    idAd->adLargeImage(loaderOf("largeAd"));
    auto small = childByName("smallAd");
    // Hidden until showPictures(), so that the picture is not seen at its unscaled size in
    // between.
    if (small) small->setVisible(false);
    // Off the stage there is no frame to wait for.
    if (!stage()) return showPictures();
    showStep_ = rt::FrameListenerHandle::listen(*stage(), [this] {
        showStep_.remove();
        showPictures();
    });
}

void crossCellMenu::showPictures() {
    appServices::showScreenShot(false);
    auto small = child<rt::Clip>("smallAd");
    if (small) small->setVisible(true);
    if (small) scaleAdForAndroid(small, 0, false);
    if (auto large = child<rt::Clip>("largeAd")) scaleAdForAndroid(large, 2, true);
    // Centres the thumbnail by its scaled width: a loader 390 wide at scale 2 on a stage 1000 wide
    // goes to x = (1000 - 780) / 2 = 110.
    if (auto loader = loaderOf("smallAd"); small && loader && resizeForAndroid::sizeRecorded())
        small->setX((resizeForAndroid::stageWidth - loader->width() * small->scaleX()) / 2);
}

// Fits the picture into its design box, then moves and scales the holder from design units to the
// stage, and last enlarges the large picture to the page. Each step measures what the one before
// has changed, so their order matters.
void crossCellMenu::scaleAdForAndroid(const std::shared_ptr<rt::Clip>& holder, int boxIndex, bool fillScreen) {
    auto frame = holder->child<rt::Clip>("obj");
    auto loader = frame ? frame->child<rt::Clip>("loaderObj") : nullptr;
    if (!loader || loader->numChildren() == 0 || !resizeForAndroid::sizeRecorded()) return;
    auto picture = loader->childAt(loader->numChildren() - 1);
    // Dividing by the present scale gives the unscaled size, so an earlier fitting does not add to
    // this one.
    const double pictureWidth = picture->width() / picture->scaleX();
    const double pictureHeight = picture->height() / picture->scaleY();
    if (pictureWidth <= 0 || pictureHeight <= 0) return;
    // boxIndex is the place of the box's width in lstpreSizes, with its height next: 0 for the
    // thumbnail, 2 for the large picture.
    const double boxWidth = lstpreSizes[static_cast<std::size_t>(boxIndex)];
    const double boxHeight = lstpreSizes[static_cast<std::size_t>(boxIndex) + 1];
    // The smaller ratio keeps the whole picture inside the box: 780 x 416 in 390 x 104 gives
    // min(0.5, 0.25) = 0.25, shown as 195 x 104.
    picture->setScale(std::min(boxWidth / pictureWidth, boxHeight / pictureHeight));
    const double shownHeight = picture->height();

    const double W = resizeForAndroid::stageWidth, H = resizeForAndroid::stageHeight;
    const double ky = H / resizeForAndroid::HEIGHT;
    // Positions follow the height ratio, sizes the smaller of both: a 320 x 480 design on a 640 x
    // 1200 stage has ky 2.5 but k 2.
    const double k = std::min(ky, W / resizeForAndroid::WIDTH);
    holder->setY(holder->y() * ky);
    // Measured before the holder is rescaled; the picture is centred within this height.
    const double h = holder->height() * ky;
    holder->setScale(k);
    holder->setY(holder->y() + (h - shownHeight * k) / 2);
    if (boxIndex == 0) {
        const bool portrait = resizeForAndroid::HEIGHT > resizeForAndroid::WIDTH;
        // Adds the same half gap again, so the thumbnail ends at the bottom of that height rather
        // than its middle, and one design unit (ky) lower in portrait.
        holder->setY(holder->y() + (portrait ? h + 2 * ky - shownHeight * k : h - shownHeight * k) / 2);
    }
    if (fillScreen) {
        // Fills the stage's shorter side; the position below centres what is left over or
        // overhangs on the longer one.
        const double factor = H > W ? W / holder->width() : H / holder->height();
        holder->setScale(holder->scaleX() * factor);
        holder->setPosition((W - holder->width()) / 2, (H - holder->height()) / 2);
    }
}

void crossCellMenu::remakeButton(std::unique_ptr<gbutton>& button, const char* childName, bool onlyIfVisible) {
    if (button) button->destroy();
    button.reset();
    auto clip = child<rt::Clip>(childName);
    // The button stays null when the current frame lacks the clip, so users of the three buttons
    // test them first.
    if (!clip || (onlyIfVisible && !clip->visible())) return;
    button = std::make_unique<gbutton>(clip);
    button->setController(this);
}

void crossCellMenu::addEvents(bool arm) {
    if (destroyed_) return;
    // The thumbnail gets a button only while visible, so a hidden one cannot be pressed in the
    // large view.
    remakeButton(but_addg, "smallAd", true);
    remakeButton(back_buttong, "back_but", false);
    remakeButton(webButton_but, "webButton", false);
    for (auto* button : {&but_addg, &back_buttong, &webButton_but})
        if (*button) (*button)->addTheEvents(arm);
}

// Handlers rebuild the buttons, which destroys the one that called: `button` must not be used
// after they return.
void crossCellMenu::buttonCallBack(gbutton& button, rt::Event&) {
    if (&button == but_addg.get()) clickedAd();
    else if (&button == back_buttong.get()) clickedback();
    else if (&button == webButton_but.get()) clickedweb();
}

void crossCellMenu::clickedAd() {
    showBorderAndButtons(false);
    addEvents(false);
    gotoAndStop(largeFrame);
    if (auto large = childByName("largeAd")) large->setVisible(true);
    if (auto small = childByName("smallAd")) small->setVisible(false);
    addEvents(true);
}

void crossCellMenu::clickedback() {
    showBorderAndButtons(true);
    addEvents(false);
    gotoAndStop(thumbnailFrame);
    if (auto large = childByName("largeAd")) large->setVisible(false);
    // Shown before addEvents(true), which would otherwise make no button for it.
    if (auto small = childByName("smallAd")) small->setVisible(true);
    addEvents(true);
}

void crossCellMenu::clickedweb() {
    addEvents(false);
    if (auto panel = webController()) panel->showPage(idAd ? idAd->theURL : theWebLink);
    addEvents(true);
    // Until the web view closes, which arms the buttons again.
    if (webButton_but) webButton_but->addTheEvents(false);
}

void crossCellMenu::showWebLink(const std::string& link, std::weak_ptr<webLinkOwner> owner) {
    addEvents(false);
    if (auto panel = webController()) panel->showPage(link, std::move(owner));
    else rt::log("cross-sell: no web view panel for " + link);
    addEvents(true);
}

void crossCellMenu::showBorderAndButtons(bool show) {
    if (auto panel = parts_.informationPanel.lock()) panel->setVisible(show);
    if (auto border = shellChild("borderoverlay")) border->setVisible(show);
    if (globalSettings::b_LaunchedFromWobblet)
        if (auto shelf = shellChild(gbutton::returnToShelfName)) shelf->setVisible(show);
}

void crossCellMenu::problemLoading() {
    if (destroyed_ || !idAd) return;
    idAd->downloadCount = 0;
    // Whatever of it is in the holders goes with it.
    idAd->unloadChildren();
    const auto offered = parts_.updater ? parts_.updater->getAdsLoaded() : std::vector<std::shared_ptr<adAssets>>{};
    // With none offered idAd stays as it is, and the web button still leads to its link.
    if (offered.empty()) return;
    idAd = offered[static_cast<std::size_t>(nextPosition(offered.size()))];
    askForPictures();
}

void crossCellMenu::OpenClose(bool closed) {
    if (closed) {
        // Closed before the disarming, because a closing web view arms the buttons again.
        if (auto panel = webController(); panel && panel->isOpen()) panel->destroy(true);
        addEvents(false);
    } else {
        addEvents(true);
    }
}

void crossCellMenu::destroy() {
    if (destroyed_) return;
    showStep_.remove();
    if (auto panel = webController(); panel && panel->isOpen()) panel->destroy(true);
    addEvents(false);
    // Set only after the disarming, since addEvents() does nothing once it is true.
    destroyed_ = true;
    for (auto* button : {&but_addg, &back_buttong, &webButton_but}) {
        if (*button) (*button)->destroy();
        button->reset();
    }
    if (idAd) {
        idAd->unloadChildren();
        if (parts_.updater) parts_.updater->unloadAdImages(idAd->id);
    }
    idAd.reset();
    parts_ = {};
}
