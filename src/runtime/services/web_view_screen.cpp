#include "runtime/services/web_view_screen.h"

#include <cmath>

namespace rt {

void WebViewScreen::setGeometry(const Geometry& geometry) {
    geometry_ = geometry;
    std::erase_if(listeners_, [](const auto& l) { return l.expired(); });
    // A copy: a listener may add or drop listeners while it runs.
    auto listeners = listeners_;
    for (const auto& weak : listeners)
        if (auto fn = weak.lock()) (*fn)();
}

WebViewport WebViewScreen::toScreen(const WebViewport& v) const {
    // The edges are mapped, not the size, so that neighbouring rectangles stay neighbours.
    auto at = [this](int stage, int origin) { return origin + static_cast<int>(std::lround(stage * geometry_.scale)); };
    int left = at(v.x, geometry_.stageX), top = at(v.y, geometry_.stageY);
    int right = at(v.x + v.width, geometry_.stageX), bottom = at(v.y + v.height, geometry_.stageY);
    return {left, top, right - left, bottom - top};
}

std::shared_ptr<void> WebViewScreen::onChange(std::function<void()> fn) {
    auto handle = std::make_shared<std::function<void()>>(std::move(fn));
    listeners_.push_back(handle);
    return handle;
}

}  // namespace rt
