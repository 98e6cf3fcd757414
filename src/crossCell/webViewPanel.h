#pragma once
// The web view panel ("webController" of the cross-sell area): a web page inside the app
// with back and forward buttons in the strip below it, shown only after the parental gate
// has been passed. It keeps the child on the maker's sites: any other address goes to the
// system (the browser, or a store app for a store page) and the app quits 500 ms later. A
// page that fails to load is followed by a reachability probe of its address; when that is
// unreachable the alert "Internet Unreachable" comes up, and its OK closes the panel.
//
// States: closed (hidden, no web view) -> gate (web view made, off screen) -> page (shown)
// -> closed again by back on the first page, a failed gate, the alert, or the cover closing
// (destroy(true) from the area, which also dismisses the alert).

#include <memory>
#include <string>

#include "controls/babygateCallback.h"
#include "crossCell/alertReceiver.h"
#include "runtime/base/timer_handle.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"
#include "runtime/services/web_view.h"

class alertManager;
class babygate;
class checkConnection;
class crossCellMenu;
class gbutton;
class webLinkOwner;

namespace rt {
class Event;
}  // namespace rt

class webViewPanel : public rt::Clip, public babygateCallback, public alertReceiver {
public:
    explicit webViewPanel(const rt::ClipInit& init);
    ~webViewPanel() override;

    // The area it belongs to (held weakly) and the shell's alert manager (cleared by the
    // area's destroy).
    void setup(std::weak_ptr<crossCellMenu> menu, alertManager* alerts);

    // Prepares the web view for the address and opens the parental gate; while a gate is
    // open only the address (and the panel that asked) change.
    void showPage(const std::string& address, std::weak_ptr<webLinkOwner> owner = {});
    void onGateClose(int result) override;
    void showWebPage() override;
    void buttonCallBacks(gbutton& button, rt::Event& event);
    // Forward takes its "disable" look while there is no forward history.
    void enableDisableNavButtons();
    void noConnection() override;
    void cancelAlert() override { destroy(); }
    void destroy(bool dismissAlert = false);

    // How long after handing an address to the system the app quits.
    static constexpr double quitDelayMs = 500;
    // The strip below the page on hosts that are neither fitted nor an iPad, in pixels.
    static constexpr int stripHeight = 44;

    std::unique_ptr<gbutton> buttonBackg, buttonForwardg;
    std::shared_ptr<babygate> thebabygate;
    std::string slink;
    std::weak_ptr<webLinkOwner> theipadInfo;
    std::unique_ptr<rt::WebView> webView;

    // The web view's rectangle, in screen pixels, on this device.
    rt::WebViewport viewport() const;
    // A web view or a gate is up.
    bool isOpen() const { return webView != nullptr || thebabygate != nullptr; }

private:
    bool addressChanging(const std::string& address);
    void addressChanged(const std::string& address);
    void loadError(const std::string& address, const std::string& why);
    // Hands the address to the system (the fallback when it has no handler for it) and
    // quits the app quitDelayMs later.
    void leaveApp(const std::string& address, const std::string& fallback = {});
    std::unique_ptr<gbutton> makeButton(const char* childName);
    void takeDownGate();

    std::weak_ptr<crossCellMenu> menu_;
    alertManager* alerts_ = nullptr;
    std::unique_ptr<checkConnection> thecheckConnection;
    // The address last given to load(): its own about-to-change report is no navigation.
    std::string loading_;
    bool handedOut_ = false;
    rt::FrameListenerHandle showStep_;
    rt::TimerHandle quitTimer_;
};
