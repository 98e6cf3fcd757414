#pragma once
// Where the browser helper's window goes: the host's app window as the screen sees it. A
// view's rectangle is in pixels of the app's display (the stage); the host fits the stage
// into its window (scaled, with bars), and the window sits somewhere on the screen. The host
// updates this whenever its window moves, is resized or hidden; every live helper view is
// told and places its window again. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/services/web_view.h"

namespace rt {

class WebViewScreen {
public:
    struct Geometry {
        // The top left of the stage's picture on the screen, and its scale.
        int stageX = 0;
        int stageY = 0;
        double scale = 1.0;
        // Whether the app's window is on screen (not minimised or hidden).
        bool shown = true;
    };

    void setGeometry(const Geometry& geometry);
    const Geometry& geometry() const { return geometry_; }
    // The screen rectangle of a rectangle of the display.
    WebViewport toScreen(const WebViewport& viewport) const;

    // The app window's X window id for the helper to stay above ("" for none).
    void setParentWindow(std::string id) { parentWindow_ = std::move(id); }
    const std::string& parentWindow() const { return parentWindow_; }

    // fn runs after every change of the geometry until the returned handle goes.
    [[nodiscard]] std::shared_ptr<void> onChange(std::function<void()> fn);

private:
    Geometry geometry_;
    std::string parentWindow_;
    std::vector<std::weak_ptr<std::function<void()>>> listeners_;
};

}  // namespace rt
