#include "browser_window.h"

#include <gdk/gdkx.h>

#include <algorithm>

namespace {

using rt::WebMessage;
using Kind = WebMessage::Kind;

WebMessage message(Kind kind) {
    WebMessage m;
    m.kind = kind;
    return m;
}

// Failures that are no failure of the page: a navigation the app cancelled, a load the app
// stopped or replaced, a download handed elsewhere.
bool isInterruption(const GError* error) {
    return g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
           g_error_matches(error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE);
}

}  // namespace

BrowserWindow::BrowserWindow(Send send, unsigned long parentWindow, const std::string& proxy)
    : send_(std::move(send)), parentWindow_(parentWindow) {
    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), "storybook web");
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), TRUE);
    gtk_window_set_skip_pager_hint(GTK_WINDOW(window_), TRUE);
    gtk_window_set_resizable(GTK_WINDOW(window_), FALSE);
    // Shown over the app, it leaves the keyboard with the app until it is clicked.
    gtk_window_set_focus_on_map(GTK_WINDOW(window_), FALSE);
    // The app closes the view; a window manager's close only hides it until then.
    g_signal_connect(window_, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    g_signal_connect(window_, "realize", G_CALLBACK(onRealize), this);

    // Nothing of a session is kept on disk: cookies and caches end with the helper.
    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    if (!proxy.empty()) {
        // Every host name, loopback ones included, goes to the one proxy: no ignore list.
        WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), nullptr);
        webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(context),
                                                               WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
        webkit_network_proxy_settings_free(settings);
    }
    view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
    g_object_unref(context);
    // Virtual displays and many desktops have no usable GL; software drawing always shows.
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view_),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

    g_signal_connect(view_, "decide-policy", G_CALLBACK(onDecidePolicy), this);
    g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
    g_signal_connect(view_, "load-failed", G_CALLBACK(onLoadFailed), this);
    g_signal_connect(view_, "notify::uri", G_CALLBACK(onUriChanged), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(onWebProcessTerminated), this);
    g_signal_connect(webkit_web_view_get_back_forward_list(view_), "changed", G_CALLBACK(onHistoryChanged), this);
}

BrowserWindow::~BrowserWindow() {
    for (auto& [id, decision] : pending_) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    }
    pending_.clear();
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_back_forward_list(view_), this);
    gtk_widget_destroy(window_);
}

void BrowserWindow::handle(const WebMessage& c) {
    switch (c.kind) {
        case Kind::Load:
            provisional_ = true;
            webkit_web_view_load_uri(view_, c.address.c_str());
            break;
        case Kind::Back:
            if (!webkit_web_view_can_go_back(view_)) break;
            provisional_ = true;
            webkit_web_view_go_back(view_);
            break;
        case Kind::Forward:
            if (!webkit_web_view_can_go_forward(view_)) break;
            provisional_ = true;
            webkit_web_view_go_forward(view_);
            break;
        case Kind::Stop:
            webkit_web_view_stop_loading(view_);
            break;
        case Kind::Place:
            gtk_window_move(GTK_WINDOW(window_), c.x, c.y);
            // GTK takes no empty window; an empty rectangle is shown as one pixel.
            gtk_widget_set_size_request(window_, std::max(1, c.width), std::max(1, c.height));
            gtk_window_resize(GTK_WINDOW(window_), std::max(1, c.width), std::max(1, c.height));
            break;
        case Kind::Show:
            gtk_widget_show_all(window_);
            break;
        case Kind::Hide:
            gtk_widget_hide(window_);
            break;
        case Kind::Allow:
            answer(c.id, true);
            break;
        case Kind::Cancel:
            answer(c.id, false);
            break;
        default:
            break;
    }
}

void BrowserWindow::answer(std::uint64_t id, bool allow) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // already settled (the engine gave up on it)
    provisional_ = allow;
    if (allow) webkit_policy_decision_use(it->second);
    else webkit_policy_decision_ignore(it->second);
    g_object_unref(it->second);
    pending_.erase(it);
}

void BrowserWindow::onRealize(GtkWidget* widget, gpointer self) {
    auto* b = static_cast<BrowserWindow*>(self);
    if (!b->parentWindow_) return;
    // Transient for the app's window: a window manager keeps it above that window and moves
    // it with it between workspaces.
    GdkDisplay* display = gtk_widget_get_display(widget);
    if (!GDK_IS_X11_DISPLAY(display)) return;
    GdkWindow* parent = gdk_x11_window_foreign_new_for_display(display, b->parentWindow_);
    if (!parent) return;
    gdk_window_set_transient_for(gtk_widget_get_window(widget), parent);
    g_object_unref(parent);
}

gboolean BrowserWindow::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                       gpointer self) {
    auto* b = static_cast<BrowserWindow*>(self);
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;  // the engine's own choice
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    WebKitURIRequest* request = webkit_navigation_action_get_request(action);
    std::string address = webkit_uri_request_get_uri(request);

    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // There is one window: a link meant for a new one opens here, asked as any other.
        webkit_policy_decision_ignore(decision);
        webkit_web_view_load_uri(b->view_, address.c_str());
        return TRUE;
    }
    std::uint64_t id = b->nextId_++;
    b->provisional_ = true;
    g_object_ref(decision);
    b->pending_[id] = decision;
    WebMessage m = message(Kind::Navigating);
    m.id = id;
    m.address = address;
    b->send_(m);
    return TRUE;
}

void BrowserWindow::onLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* b = static_cast<BrowserWindow*>(self);
    if (event == WEBKIT_LOAD_STARTED) b->loadFailed_ = false;
    if (event == WEBKIT_LOAD_COMMITTED || event == WEBKIT_LOAD_FINISHED) {
        b->provisional_ = false;
        b->reportAddress();
    }
    if (event == WEBKIT_LOAD_FINISHED && !b->loadFailed_) {
        WebMessage m = message(Kind::Loaded);
        const char* uri = webkit_web_view_get_uri(view);
        m.address = uri ? uri : "";
        b->send_(m);
    }
    b->reportHistory();
}

gboolean BrowserWindow::onLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer self) {
    auto* b = static_cast<BrowserWindow*>(self);
    b->loadFailed_ = true;
    b->provisional_ = false;
    if (isInterruption(error)) return TRUE;
    WebMessage m = message(Kind::Error);
    m.address = uri ? uri : "";
    m.why = error && error->message ? error->message : "the page did not load";
    b->send_(m);
    // The engine's own error page is not shown: the app decides what follows.
    return TRUE;
}

void BrowserWindow::onUriChanged(GObject*, GParamSpec*, gpointer self) {
    // A move within the page (an anchor, the page's own history) changes the address
    // without a load.
    auto* b = static_cast<BrowserWindow*>(self);
    if (!b->provisional_) b->reportAddress();
}

void BrowserWindow::onHistoryChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer self) {
    static_cast<BrowserWindow*>(self)->reportHistory();
}

void BrowserWindow::onWebProcessTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason, gpointer self) {
    auto* b = static_cast<BrowserWindow*>(self);
    WebMessage m = message(Kind::Error);
    const char* uri = webkit_web_view_get_uri(view);
    m.address = uri ? uri : "";
    m.why = "the page's process ended";
    b->send_(m);
}

void BrowserWindow::reportAddress() {
    const char* uri = webkit_web_view_get_uri(view_);
    std::string address = uri ? uri : "";
    if (address.empty() || address == lastAddress_) return;
    lastAddress_ = address;
    WebMessage m = message(Kind::Address);
    m.address = address;
    send_(m);
}

void BrowserWindow::reportHistory() {
    int back = webkit_web_view_can_go_back(view_) ? 1 : 0;
    int forward = webkit_web_view_can_go_forward(view_) ? 1 : 0;
    if (back == lastBack_ && forward == lastForward_) return;
    lastBack_ = back;
    lastForward_ = forward;
    WebMessage m = message(Kind::History);
    m.canGoBack = back;
    m.canGoForward = forward;
    send_(m);
}
