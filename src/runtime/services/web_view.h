#pragma once
// An embedded web view: a real browser engine shown over a rectangle of the app's window.
// Two back ends: the browser helper program (a separate process that the view starts when it
// is made and ends when it goes, spoken to over a pipe) and a scripted stand-in of the same
// protocol for hosts without a display. Everything the view reports arrives on the main
// thread; a helper that fails to start or dies is a load error, never a hang.

#include <functional>
#include <memory>
#include <string>

namespace rt {

// Pixels of the app's display (the stage), top left at (0, 0): the screen's pixels on a device;
// the desktop host maps them into its window and onto the screen (docs/web-view.md).
struct WebViewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct WebViewListener {
    // The page is about to follow a link to the address (also once after a load starts).
    // Return true to let it, false to cancel the navigation.
    std::function<bool(const std::string& address)> addressChanging;
    // The address on show changed (after a navigation was let through, or a redirect).
    std::function<void(const std::string& address)> addressChanged;
    // The page finished loading.
    std::function<void(const std::string& address)> loaded;
    // Loading the address failed (no network, refused, the helper could not start or died).
    std::function<void(const std::string& address, const std::string& why)> loadError;
    // The history changed: whether back and forward can act.
    std::function<void(bool canGoBack, bool canGoForward)> historyChanged;
};

class WebView {
public:
    virtual ~WebView() = default;

    // Listeners are dropped by setListener({}) and with the view; none runs after either.
    virtual void setListener(WebViewListener listener) = 0;
    virtual void setViewport(const WebViewport& viewport) = 0;
    // Puts the view on screen or takes it off (a view off screen still loads).
    virtual void setShown(bool shown) = 0;
    virtual void load(const std::string& address) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void stopLoading() = 0;
    // The last state the engine reported.
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual std::string currentAddress() const = 0;
};

// Makes a view for the host; none when the host has no web view.
using WebViewMaker = std::function<std::unique_ptr<WebView>()>;

}  // namespace rt
