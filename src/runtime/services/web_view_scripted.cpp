/*
 * Plays a browser in memory, with no network and no window: pages are just addresses in a history
 * list, and failures are set up by address. A view passes its calls to a ScriptedCore, which posts
 * each navigation to the completion queue; when the step runs it asks the listener, then either
 * reports an error or moves the history and reports the new address, with the load's end posted as
 * a further step. ScriptedWeb shares the failures and a pointer to the newest core with its views,
 * and so can follow a link in that view or describe its state as text.
 */
#include "runtime/services/web_view_scripted.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "runtime/services/web_view_protocol.h"

namespace rt {

namespace {
// The key in failing that covers addresses without an entry of their own.
constexpr const char* everyAddress = "*";
}

class ScriptedCore;

// Held by ScriptedWeb and by each core, so a view can still look up failures after the ScriptedWeb
// is gone. The queue is only referenced and must outlive its users.
struct ScriptedWeb::Shared {
    explicit Shared(CompletionQueue& q) : queue(q) {}
    CompletionQueue& queue;
    std::map<std::string, std::string> failing;  // address -> why
    std::weak_ptr<ScriptedCore> newest;

    // An exact entry wins over the "*" one; null means the address loads. The pointer leads into
    // the map, so it is good only while that entry stays unchanged.
    const std::string* failureOf(const std::string& address) const {
        auto it = failing.find(address);
        if (it == failing.end()) it = failing.find(everyAddress);
        return it == failing.end() ? nullptr : &it->second;
    }
};

// The state behind one view. It is shared so that a running step can hold it: a listener may then
// destroy the view in the middle of a callback without the core going away under it.
class ScriptedCore : public std::enable_shared_from_this<ScriptedCore> {
public:
    explicit ScriptedCore(std::shared_ptr<ScriptedWeb::Shared> shared) : shared_(std::move(shared)) {}

    WebViewListener listener;
    WebViewport viewport;
    bool shown = false;
    bool closed = false;
    std::vector<std::string> history;
    std::size_t at = 0;  // index into history when it is not empty

    bool canGoBack() const { return !history.empty() && at > 0; }
    // Written as at + 1 < size rather than at < size - 1, which would wrap round for an empty
    // history.
    bool canGoForward() const { return !history.empty() && at + 1 < history.size(); }
    std::string address() const { return history.empty() ? std::string() : history[at]; }

    // A navigation to the address: to a new page (drops the pages ahead) or to the history
    // entry at index.
    void navigate(const std::string& address, std::optional<std::size_t> entry) {
        later([address, entry](ScriptedCore& c) {
            auto ask = c.listener.addressChanging;
            // Without an addressChanging callback every navigation is allowed. A refusal leaves
            // the history as it was and reports nothing.
            if (ask && !ask(address)) return;
            // The callback may have closed the view.
            if (c.closed) return;
            c.arrive(address, entry);
        });
    }

    void close() {
        closed = true;
        // Dropping the callbacks also releases whatever they captured. Running ones are
        // unaffected, since each is called through a local copy.
        listener = {};
    }
    // The steps still to come (an ask, an arrival, a load's end) do not happen.
    void stop() { ++generation_; }

private:
    void arrive(const std::string& address, std::optional<std::size_t> entry) {
        if (const std::string* why = shared_->failureOf(address)) {
            // Copied because loadError may call failLoads and overwrite the text that why points
            // to. A failed address never enters the history.
            std::string reason = *why;
            if (auto fn = listener.loadError) fn(address, reason);
            return;
        }
        // Taken before the move, to tell afterwards whether either answer changed.
        bool back = canGoBack(), forward = canGoForward();
        if (entry) {
            at = *entry;
        } else {
            // With a, b, c and at 0, loading d cuts the list to a, then appends, giving a, d with
            // at 1.
            if (!history.empty()) history.resize(at + 1);
            history.push_back(address);
            at = history.size() - 1;
        }
        if (auto fn = listener.addressChanged) fn(address);
        if (closed) return;
        // Moving from the third to the second of four entries changes neither answer, so
        // historyChanged is not called.
        if (back != canGoBack() || forward != canGoForward()) {
            if (auto fn = listener.historyChanged) fn(canGoBack(), canGoForward());
            if (closed) return;
        }
        // Loaded comes a step later, as a page's end comes after its address.
        later([address](ScriptedCore& c) {
            if (auto fn = c.listener.loaded) fn(address);
        });
    }

    // Posts a step bound to the current generation. The step does nothing if the core is gone,
    // closed or has had stop() called since, and the weak pointer keeps a waiting step from
    // prolonging the core's life.
    void later(std::function<void(ScriptedCore&)> fn) {
        shared_->queue.post([weak = weak_from_this(), fn = std::move(fn), generation = generation_] {
            if (auto core = weak.lock(); core && !core->closed && core->generation_ == generation) fn(*core);
        });
    }

    std::shared_ptr<ScriptedWeb::Shared> shared_;
    std::uint64_t generation_ = 0;
};

namespace {

class ScriptedWebView : public WebView {
public:
    explicit ScriptedWebView(std::shared_ptr<ScriptedCore> core) : core_(std::move(core)) {}
    ~ScriptedWebView() override { core_->close(); }

    void setListener(WebViewListener listener) override { core_->listener = std::move(listener); }
    void setViewport(const WebViewport& viewport) override { core_->viewport = viewport; }
    void setShown(bool shown) override { core_->shown = shown; }
    void load(const std::string& address) override { core_->navigate(address, std::nullopt); }
    void goBack() override {
        // The position moves only on arrival, so canGoBack and currentAddress keep their old
        // answers until the queue has run the step.
        if (core_->canGoBack()) core_->navigate(core_->history[core_->at - 1], core_->at - 1);
    }
    void goForward() override {
        if (core_->canGoForward()) core_->navigate(core_->history[core_->at + 1], core_->at + 1);
    }
    void stopLoading() override { core_->stop(); }
    bool canGoBack() const override { return core_->canGoBack(); }
    bool canGoForward() const override { return core_->canGoForward(); }
    std::string currentAddress() const override { return core_->address(); }

private:
    std::shared_ptr<ScriptedCore> core_;
};

}  // namespace

ScriptedWeb::ScriptedWeb(CompletionQueue& queue) : shared_(std::make_shared<Shared>(queue)) {}
ScriptedWeb::~ScriptedWeb() = default;

std::unique_ptr<WebView> ScriptedWeb::makeView() {
    auto core = std::make_shared<ScriptedCore>(shared_);
    // The last view made takes over followLink and stateText; earlier views go on working but are
    // no longer reached by them.
    shared_->newest = core;
    return std::make_unique<ScriptedWebView>(std::move(core));
}

WebViewMaker ScriptedWeb::maker() {
    return [weak = std::weak_ptr<Shared>(shared_), this]() -> std::unique_ptr<WebView> {
        if (weak.expired()) return nullptr;
        return makeView();
    };
}

// Takes the same path as load, so the listener is asked first. Success means only that the step
// was posted, not that the page arrived.
Status ScriptedWeb::followLink(const std::string& address) {
    auto core = shared_->newest.lock();
    if (!core || core->closed) return Status::failure("there is no web view to follow a link in");
    core->navigate(address, std::nullopt);
    return {};
}

// Looked up on arrival, so it also affects a navigation already waiting in the queue. A second
// call for the same address replaces the reason.
void ScriptedWeb::failLoads(const std::string& address, const std::string& why) { shared_->failing[address] = why; }

std::string ScriptedWeb::stateText() const {
    auto core = shared_->newest.lock();
    if (!core || core->closed) return "web none";
    const auto& v = core->viewport;
    // Escaping keeps the address a single word, so the fields can be split at spaces. Before the
    // first arrival it is empty: "web address= shown=0" and so on.
    return "web address=" + escapeWebWord(core->address()) + " shown=" + (core->shown ? "1" : "0") +
           " viewport=" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.width) + "," +
           std::to_string(v.height) + " back=" + (core->canGoBack() ? "1" : "0") +
           " forward=" + (core->canGoForward() ? "1" : "0");
}

}  // namespace rt
