#pragma once
// A stand-in web view for the cross-sell screen's tests: it keeps a page history and reports
// as a browser engine would, a main-thread event later, and when a test follows a link.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appbase/appPlatform.h"
#include "runtime/display/stage.h"
#include "runtime/services/web_view.h"

namespace app::test {

class FakeWebView;

// What the views made so far did; `live` is the view in use, none once it has gone.
struct FakeWeb {
    FakeWebView* live = nullptr;
    int made = 0;
    std::vector<std::string> loads;
    int backs = 0, forwards = 0, stops = 0;
};

class FakeWebView final : public rt::WebView {
public:
    explicit FakeWebView(std::shared_ptr<FakeWeb> web) : web_(std::move(web)) {
        web_->live = this;
        ++web_->made;
    }
    ~FakeWebView() override { web_->live = nullptr; }

    void setListener(rt::WebViewListener listener) override { listener_ = std::move(listener); }
    void setViewport(const rt::WebViewport& viewport) override { viewport_ = viewport; }
    void setShown(bool shown) override { shown_ = shown; }
    void load(const std::string& address) override {
        web_->loads.push_back(address);
        if (!pages_.empty()) pages_.resize(at_ + 1);
        pages_.push_back(address);
        at_ = pages_.size() - 1;
        // The engine reports the load it starts, then where it went, as later events.
        later([this, address] {
            if (listener_.addressChanging) listener_.addressChanging(address);
            arrive();
        });
    }
    void goBack() override {
        ++web_->backs;
        if (at_ == 0) return;
        --at_;
        later([this] { arrive(); });
    }
    void goForward() override {
        ++web_->forwards;
        if (at_ + 1 >= pages_.size()) return;
        ++at_;
        later([this] { arrive(); });
    }
    void stopLoading() override { ++web_->stops; }
    bool canGoBack() const override { return at_ > 0; }
    bool canGoForward() const override { return at_ + 1 < pages_.size(); }
    std::string currentAddress() const override { return pages_.empty() ? std::string() : pages_[at_]; }

    // The page follows a link; false when the panel cancelled the navigation.
    bool follow(const std::string& address) {
        if (listener_.addressChanging && !listener_.addressChanging(address)) return false;
        if (!pages_.empty()) pages_.resize(at_ + 1);
        pages_.push_back(address);
        at_ = pages_.size() - 1;
        arrive();
        return true;
    }
    void failLoad(const std::string& why) {
        if (listener_.loadError) listener_.loadError(currentAddress(), why);
    }

    bool listening() const { return static_cast<bool>(listener_.addressChanged); }
    bool shown() const { return shown_; }
    const rt::WebViewport& viewport() const { return viewport_; }

private:
    // On the main thread after the current frame's work, unless the view has gone.
    void later(std::function<void()> fn) {
        std::weak_ptr<bool> alive = alive_;
        appPlatform::get().stage->completions().post([alive, fn = std::move(fn)] {
            if (alive.lock()) fn();
        });
    }
    void arrive() {
        const std::string address = currentAddress();
        if (listener_.addressChanged) listener_.addressChanged(address);
        if (listener_.loaded) listener_.loaded(address);
        if (listener_.historyChanged) listener_.historyChanged(canGoBack(), canGoForward());
    }

    std::shared_ptr<FakeWeb> web_;
    rt::WebViewListener listener_;
    rt::WebViewport viewport_;
    bool shown_ = false;
    std::vector<std::string> pages_;
    std::size_t at_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Installs the stand-in view for as long as it lives, in the place of the host's.
struct FakeWebInstalled {
    FakeWebInstalled() : hosts(appPlatform::get().makeWebView) {
        appPlatform::get().makeWebView = [w = web] { return std::make_unique<FakeWebView>(w); };
    }
    ~FakeWebInstalled() { appPlatform::get().makeWebView = hosts; }
    std::shared_ptr<FakeWeb> web = std::make_shared<FakeWeb>();
    rt::WebViewMaker hosts;
};

}  // namespace app::test
