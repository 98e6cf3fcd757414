#pragma once
// The helper's one browser: a borderless top-level window holding a WebKitWebView, placed
// where the app says. It reports what the engine does as protocol messages and holds every
// navigation until the app answers it (allow / cancel by id).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "runtime/services/web_view_protocol.h"

class BrowserWindow {
public:
    using Send = std::function<void(const rt::WebMessage&)>;

    // parentWindow: the X window id of the app's window to stay above (0 for none).
    // proxy: an HTTP proxy every address goes through (tests, docs/web-view.md); empty: the
    // system's proxy settings.
    BrowserWindow(Send send, unsigned long parentWindow, const std::string& proxy = {});
    ~BrowserWindow();
    BrowserWindow(const BrowserWindow&) = delete;
    BrowserWindow& operator=(const BrowserWindow&) = delete;

    // A command from the app (load, back, forward, stop, place, show, hide, allow, cancel).
    void handle(const rt::WebMessage& command);

private:
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer);
    static void onLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer);
    static gboolean onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer);
    static void onUriChanged(GObject*, GParamSpec*, gpointer);
    static void onHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer);
    static void onWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer);
    static void onRealize(GtkWidget*, gpointer);

    void reportHistory();
    void reportAddress();
    void answer(std::uint64_t id, bool allow);

    Send send_;
    unsigned long parentWindow_;
    GtkWidget* window_ = nullptr;
    WebKitWebView* view_ = nullptr;
    // Navigations waiting for the app's answer, by id (each holds a reference).
    std::map<std::uint64_t, WebKitPolicyDecision*> pending_;
    std::uint64_t nextId_ = 1;
    std::string lastAddress_;
    int lastBack_ = -1, lastForward_ = -1;
    bool loadFailed_ = false;
    // Between a navigation's start and its commit the engine's address is only the one
    // asked for; it is reported once the page is really there.
    bool provisional_ = false;
};
