/*
 * Runs a web page behind a parental gate and decides for each address whether it stays in the
 * panel or goes to the system. showPage builds a hidden web view, its buttons and the gate;
 * onGateClose leads to showWebPage, which loads the address one frame event later, or to destroy.
 * From then on the web view's reports drive the panel: addressChanging and addressChanged may end
 * in leaveApp, and loadError starts a connection check. destroy undoes whatever has been set up
 * and can be called in any state.
 */
#include "crossCell/webViewPanel.h"

#include "appbase/appPlatform.h"
#include "appbase/appServices.h"
#include "appbase/resizeForAndroid.h"
#include "controls/gbutton.h"
#include "controls/babygate.h"
#include "crossCell/alertManager.h"
#include "crossCell/checkConnection.h"
#include "crossCell/crossCellMenu.h"
#include "crossCell/makerSites.h"
#include "crossCell/webLinkOwner.h"
#include "runtime/base/log.h"
#include "runtime/display/stage.h"

webViewPanel::webViewPanel(const rt::ClipInit& init)
    : rt::Clip(init), thecheckConnection(std::make_unique<checkConnection>()) {
    setVisible(false);
    // The children are fitted to the screen from the frame script, and only on Android; elsewhere
    // they keep their authored places.
    addFrameScript(1, [this] {
        stop();
        if (!resizeForAndroid::b_isAndroid) return;
        resizeForAndroid::expandToFillScreen(childByName("webBorder"), true, true);
        resizeForAndroid::expandToScreen(childByName("buttonBack"));
        resizeForAndroid::expandToScreen(childByName("buttonForward"));
        resizeForAndroid::expandToFillScreen(childByName("bkweb"));
    });
}

webViewPanel::~webViewPanel() {
    // No listener of the web view may reach a panel that is going.
    if (webView) webView->setListener({});
}

void webViewPanel::setup(std::weak_ptr<crossCellMenu> menu, alertManager* alerts) {
    menu_ = std::move(menu);
    alerts_ = alerts;
}

// The recorded screen size takes precedence over the stage's, and with neither the size is 0.
rt::WebViewport webViewPanel::viewport() const {
    const int W = static_cast<int>(resizeForAndroid::sizeRecorded() ? resizeForAndroid::stageWidth
                                                                    : (stage() ? stage()->width() : 0));
    const int H = static_cast<int>(resizeForAndroid::sizeRecorded() ? resizeForAndroid::stageHeight
                                                                    : (stage() ? stage()->height() : 0));
    if (resizeForAndroid::b_isAndroid) {
        auto border = childByName("webBorder");
        // The strip is as high as the border really is on the stage, rounded to whole pixels: with
        // a height of 800 and a border of 60.4, the page gets 740. Without a border or a stage,
        // stripHeight is used.
        const double strip = border && stage() ? border->bounds(stage()->root().get()).height : stripHeight;
        return {0, 0, W, H - static_cast<int>(strip + 0.5)};
    }
    if (appServices::b_isIPAD) return {-20, 0, 361, 436};
    return {0, 0, W, H - stripHeight};
}

// Returns null when the clip is missing, so users of the buttons must check for that.
std::unique_ptr<gbutton> webViewPanel::makeButton(const char* childName) {
    auto clip = child<rt::Clip>(childName);
    if (!clip) return nullptr;
    auto button = std::make_unique<gbutton>(clip);
    button->setSound("");
    button->setController(this, &webViewPanel::buttonCallBacks);
    button->addTheEvents(true);
    return button;
}

void webViewPanel::showPage(const std::string& address, std::weak_ptr<webLinkOwner> owner) {
    // Stored before the check for an open gate, because showWebPage reads slink only after the
    // gate is passed and so loads the latest address asked for.
    slink = address;
    theipadInfo = std::move(owner);
    if (thebabygate) return;

    auto& maker = appPlatform::get().makeWebView;
    webView = maker ? maker() : nullptr;
    if (!webView) {
        rt::log("web view: none on this host; not showing " + address);
        // destroy also tells the owner through linkDone, so a panel that asked for a page is not
        // left waiting.
        return destroy();
    }
    webView->setViewport(viewport());
    // Stays hidden until showWebPage, so nothing of the page is seen while the gate is up.
    webView->setShown(false);
    // The handlers hold a plain pointer to this panel, so the listener has to be cleared before
    // the panel or its web view goes.
    rt::WebViewListener listener;
    listener.addressChanging = [this](const std::string& a) { return addressChanging(a); };
    listener.addressChanged = [this](const std::string& a) { addressChanged(a); };
    listener.loaded = [this](const std::string&) { enableDisableNavButtons(); };
    listener.loadError = [this](const std::string& a, const std::string& why) { loadError(a, why); };
    listener.historyChanged = [this](bool, bool) { enableDisableNavButtons(); };
    webView->setListener(std::move(listener));

    buttonBackg = makeButton("buttonBack");
    buttonForwardg = makeButton("buttonForward");
    auto self = std::dynamic_pointer_cast<webViewPanel>(shared());
    thecheckConnection->setReceiver(self);
    if (alerts_) alerts_->init(self);
    enableDisableNavButtons();

    // The gate goes on the menu screen, above everything of the area.
    auto menu = menu_.lock();
    auto* screen = menu ? menu->parent() : nullptr;
    thebabygate = screen ? babygate::create(self) : nullptr;
    if (!thebabygate) {
        // Without a gate nobody can pass it: no page shows.
        rt::log("web view: no parental gate to pass; not showing " + address);
        // Takes the same path as a failed gate: 0 is not 1, so the panel closes and the web view
        // is dropped.
        return onGateClose(0);
    }
    screen->addChild(thebabygate);
}

void webViewPanel::takeDownGate() {
    if (!thebabygate) return;
    // The gate may be the caller (its result): it is kept alive until this call ends.
    auto gate = std::move(thebabygate);
    // The member is already empty here, so a nested call during the gate's own teardown returns at
    // once.
    gate->destroy();
    gate->removeFromParent();
}

void webViewPanel::onGateClose(int result) {
    takeDownGate();
    if (result == 1) showWebPage();
    else cancelAlert();
}

void webViewPanel::showWebPage() {
    if (!webView) return;
    if (auto menu = menu_.lock()) menu->showBorderAndButtons(false);
    setVisible(true);
    webView->setShown(true);
    if (!stage()) return;
    // Runs once: the handler removes itself first. Without a stage there is no frame to wait for,
    // and the page is not loaded.
    showStep_ = rt::FrameListenerHandle::listen(*stage(), [this] {
        showStep_.remove();
        if (!webView) return;
        // Set before load, because addressChanging compares the reported address with it to
        // recognise the panel's own request.
        loading_ = slink;
        webView->load(slink);
        enableDisableNavButtons();
        // The panel that asked is hidden only once its page is being loaded; destroy calls its
        // linkDone later.
        if (auto owner = theipadInfo.lock()) owner->setVisible(false);
    });
}

// Returns true to let the web view go on and false when the address has been handed to leaveApp.
// Only the first report after a load can match loading_, as it is cleared either way; a later link
// to the same address is checked like any other.
bool webViewPanel::addressChanging(const std::string& address) {
    enableDisableNavButtons();
    // The address just loaded is no followed link: no store page is converted for it.
    if (!loading_.empty() && address == loading_) {
        loading_.clear();
        return true;
    }
    loading_.clear();
    if (auto store = makerSites::storeAppAddress(address)) {
        // The original address serves as fallback only if the store address differs from it;
        // otherwise the same address would be tried twice.
        leaveApp(*store, *store == address ? std::string() : address);
        return false;
    }
    return true;
}

void webViewPanel::addressChanged(const std::string& address) {
    // The web view's own current address is preferred, and the reported one is used when that is
    // empty.
    const std::string current = webView ? webView->currentAddress() : address;
    if (makerSites::staysInside(current.empty() ? address : current)) return;
    leaveApp(current.empty() ? address : current);
}

// Once an address has been handed over, later calls do nothing, so several reports for one link
// open it once. If neither address opens, handedOut_ stays false, the app keeps running and a
// later link can try again.
void webViewPanel::leaveApp(const std::string& address, const std::string& fallback) {
    if (handedOut_) return;
    rt::Status opened = appServices::openAddress(address);
    if (!opened && !fallback.empty()) {
        rt::log("web view: " + opened.error() + "; opening " + fallback + " instead");
        opened = appServices::openAddress(fallback);
    }
    if (!opened) {
        rt::log("web view: " + opened.error());
        return;
    }
    handedOut_ = true;
    // The delay needs the stage's timers; without a stage the app quits at once.
    if (auto* s = stage()) quitTimer_ = rt::TimerHandle::once(s->timers(), quitDelayMs, [] { appServices::quit(); });
    else appServices::quit();
}

void webViewPanel::loadError(const std::string& address, const std::string& why) {
    rt::log("web view: " + address + " failed to load: " + why);
    // The panel stays open meanwhile; noConnection brings up the alert if the check finds the
    // address unreachable.
    thecheckConnection->check(address);
}

void webViewPanel::noConnection() {
    if (alerts_) alerts_->showProblemConnecting();
}

void webViewPanel::buttonCallBacks(gbutton& button, rt::Event&) {
    if (!webView) return;
    if (&button == buttonBackg.get()) {
        // On the first page, back closes the panel. The return matters, since destroy has dropped
        // the web view and both buttons by then.
        if (!webView->canGoBack()) return destroy();
        webView->stopLoading();
        webView->goBack();
        rt::log("Back.");
    } else if (&button == buttonForwardg.get()) {
        if (webView->canGoForward()) {
            webView->stopLoading();
            webView->goForward();
        }
    }
    enableDisableNavButtons();
}

void webViewPanel::enableDisableNavButtons() {
    // The argument is true to disable, so a missing web view also disables the button.
    if (buttonForwardg) buttonForwardg->disableEnable(!webView || !webView->canGoForward());
}

void webViewPanel::destroy(bool dismissAlert) {
    // Removed first so that a page still waiting for its frame is not loaded into a closed panel.
    // quitTimer_ and handedOut_ are left alone, so closing the panel does not call off a quit
    // already under way.
    showStep_.remove();
    auto menu = menu_.lock();
    if (menu) menu->addEvents(true);
    thecheckConnection->destroy();
    takeDownGate();
    if (dismissAlert && alerts_) alerts_->hideAlert();
    for (auto* button : {&buttonBackg, &buttonForwardg}) {
        if (*button) (*button)->destroy();
        button->reset();
    }
    if (webView) {
        // The listener goes before the web view is hidden and released, so nothing it reports
        // while closing reaches the panel.
        webView->setListener({});
        webView->setShown(false);
        webView->setViewport({});
        webView.reset();
    }
    loading_.clear();
    setVisible(false);
    if (auto owner = theipadInfo.lock()) {
        // A link of the information panel was opened from the thumbnail view, whose border
        // and buttons the page hid.
        if (menu && menu->currentFrame() == crossCellMenu::thumbnailFrame) menu->showBorderAndButtons(true);
        // Called last, when the gate, the buttons and the web view are gone and isOpen is already
        // false.
        owner->linkDone();
    }
    theipadInfo.reset();
}
