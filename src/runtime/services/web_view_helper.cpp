/*
 * Runs the browser as a child process and talks to it in text lines over a socket pair. The main
 * thread sends commands and calls the listener; a reader thread splits the helper's output into
 * messages and passes them to the main thread through the completion queue. A ticket is open while
 * a load awaits its answer, and the line that settles it completes it. Descriptors are set before
 * the reader starts and closed after it is joined. Once the helper has failed, the first reason is
 * kept and later loads report it; closing ends the helper, then the reader.
 */
#include "runtime/services/web_view_helper.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "runtime/base/log.h"
#include "runtime/services/web_view_protocol.h"
#include "runtime/services/web_view_screen.h"

// Handed to posix_spawn, so the helper inherits the app's environment.
extern char** environ;

namespace rt {

namespace {

using Kind = WebMessage::Kind;
using SteadyClock = std::chrono::steady_clock;

WebMessage command(Kind kind) {
    WebMessage m;
    m.kind = kind;
    return m;
}

// The lines that settle what the view was waiting for.
bool settles(Kind kind) { return kind == Kind::Navigating || kind == Kind::Loaded || kind == Kind::Error; }

// Everything of one view; shared with the completions in flight, which find it closed once
// the view has gone.
class HelperCore : public std::enable_shared_from_this<HelperCore> {
public:
    HelperCore(CompletionQueue& queue, WebHelperOptions options) : queue_(queue), options_(std::move(options)) {}
    ~HelperCore() { shutdown(); }

    void start();
    void shutdown();

    void setListener(WebViewListener listener) { listener_ = std::move(listener); }
    void setViewport(const WebViewport& viewport) {
        viewport_ = viewport;
        hasViewport_ = true;
        place();
    }
    void setShown(bool shown) {
        shown_ = shown;
        place();
    }
    void load(const std::string& address);
    void goBack() { navigateHistory(Kind::Back, canGoBack_); }
    void goForward() { navigateHistory(Kind::Forward, canGoForward_); }
    void stopLoading();
    void navigateHistory(Kind kind, bool possible);

    bool canGoBack() const { return canGoBack_; }
    bool canGoForward() const { return canGoForward_; }
    const std::string& currentAddress() const { return address_; }

private:
    void readLoop();
    // Reader thread: hands a line or the helper's end to the main thread.
    void deliver(std::function<void(HelperCore&)> fn, bool settling);
    void handle(const WebMessage& message);
    void helperGone(const std::string& why);
    void refuse(const std::string& address);
    bool send(const WebMessage& message);
    void place();
    void awaitAnswer();

    CompletionQueue& queue_;
    WebHelperOptions options_;

    // Main thread.
    WebViewListener listener_;
    WebViewport viewport_;
    bool hasViewport_ = false;
    bool shown_ = false;
    bool placedShown_ = false;
    // No real viewport has these values, so the first one is sent even if it is all zeros.
    WebViewport placed_{-1, -1, -1, -1};
    bool canGoBack_ = false, canGoForward_ = false;
    std::string address_;
    // The address asked for or allowed and not yet settled; helperGone() reports this one when it
    // is set, otherwise the last address on show.
    std::string loading_;
    // Set by the helper's Ready line; it decides whether an Error concerns a page or the helper
    // itself.
    bool ready_ = false;
    bool failed_ = false;
    std::string failure_;
    // Read and written on the main thread only. Completions test it, so nothing reaches the
    // listener after shutdown.
    bool closed_ = false;
    std::shared_ptr<void> screenListener_;

    // Shared with the reader thread.
    std::mutex mutex_;
    int fd_ = -1;
    pid_t pid_ = -1;
    int wake_ = -1;
    CompletionQueue::Ticket awaiting_;
    std::thread reader_;
};

// A failure is only recorded here, since no listener can be set yet; the first load() then reports
// it.
void HelperCore::start() {
    if (options_.screen) screenListener_ = options_.screen->onChange([this] { place(); });

    int pair[2];
    // Close-on-exec keeps both ends out of other child processes; the copies made for the helper
    // by dup2 do not have the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
        failed_ = true;
        failure_ = std::string("the browser helper could not start: ") + std::strerror(errno);
        return;
    }
    std::vector<std::string> args{options_.program};
    if (options_.screen && !options_.screen->parentWindow().empty()) {
        args.push_back("--parent");
        args.push_back(options_.screen->parentWindow());
    }
    if (!options_.proxy.empty()) {
        args.push_back("--proxy");
        args.push_back(options_.proxy);
    }
    // argv points into the strings of args, so args must be complete first: another push_back
    // could move them. The list ends with a null pointer, as exec requires.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // One end of the pair serves as both standard input and standard output of the helper.
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, options_.program.c_str(), &actions, nullptr, argv.data(), environ);
    // The app's copy of the helper's end is closed as well; while it stayed open, the reader would
    // never see the end of the stream when the helper exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    if (rc != 0) {
        ::close(pair[0]);
        failed_ = true;
        // posix_spawn returns the error number itself rather than setting errno.
        failure_ = "the browser helper could not start (" + options_.program + "): " + std::strerror(rc);
        Log::instance().write("web view: " + failure_);
        return;
    }
    fd_ = pair[0];
    pid_ = pid;
    wake_ = ::eventfd(0, EFD_CLOEXEC);
    reader_ = std::thread([this] { readLoop(); });
}

// Called by the view's destructor and again by this class's own, where the second call finds
// closed_ set. It must run on the main thread, because it joins the reader; the reader keeps only
// weak pointers to this object, so it never destroys it.
void HelperCore::shutdown() {
    if (closed_) return;
    closed_ = true;
    listener_ = {};
    // The screen's callback holds a plain this, so it must be gone before the object is.
    screenListener_.reset();
    if (pid_ > 0) {
        // The helper is told twice: by the Close line and by the end of its input, which follows
        // when the sending side is shut.
        send(command(Kind::Close));
        ::shutdown(fd_, SHUT_WR);
        auto deadline = SteadyClock::now() + options_.closeGrace;
        int status = 0;
        pid_t done = 0;
        // Looks every 2 ms until the grace time is over. Zero means still running; a pid or an
        // error ends the wait without a kill.
        while ((done = ::waitpid(pid_, &status, WNOHANG)) == 0 && SteadyClock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (done == 0) {
            Log::instance().write("web view: the browser helper did not close in time and is killed");
            ::kill(pid_, SIGKILL);
            // Collects the killed helper, which would otherwise remain as a zombie.
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        }
    }
    // The reader polls fd_ and wake_, so it is woken and joined before either is closed; a closed
    // number could be reused for another file.
    if (reader_.joinable()) {
        std::uint64_t one = 1;
        if (::write(wake_, &one, sizeof one) < 0) Log::instance().write("web view: could not wake the reader");
        reader_.join();
    }
    std::lock_guard lock(mutex_);
    awaiting_ = CompletionQueue::Ticket{};
    if (fd_ >= 0) ::close(fd_);
    if (wake_ >= 0) ::close(wake_);
    fd_ = wake_ = -1;
    pid_ = -1;
}

void HelperCore::readLoop() {
    auto lastHeard = SteadyClock::now();
    bool pinged = false;
    std::string pending;
    char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wake_, POLLIN, 0}};
        // Wakes at least every 100 ms, so that silence is measured even when nothing arrives.
        int n = ::poll(fds, 2, 100);
        if (n < 0 && errno != EINTR) return;
        if (fds[1].revents) return;
        auto now = SteadyClock::now();
        // A hang-up counts too: read() first returns what the helper still had in the channel and
        // only then 0, so its last lines are not lost.
        if (n > 0 && fds[0].revents) {
            ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                // A reset is a helper that died with our lines unread.
                std::string why = got == 0 || errno == ECONNRESET
                                      ? "the browser helper ended"
                                      : std::string("the browser helper's channel failed: ") + std::strerror(errno);
                deliver([why](HelperCore& c) { c.helperGone(why); }, true);
                return;
            }
            // Any bytes prove the helper alive, not just a Pong, so a busy helper is never pinged.
            lastHeard = now;
            pinged = false;
            pending.append(buffer, static_cast<std::size_t>(got));
            // One read may hold several lines or part of one. From "ab\ncd" the line "ab" is taken
            // and "cd" waits in pending for its end.
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                std::string why;
                auto message = parseWebMessage(line, &why);
                if (!message) {
                    Log::instance().write("web view: a bad line from the browser helper: " + why);
                    continue;
                }
                // Its arrival has already reset the silence, which is all it is for.
                if (message->kind == Kind::Pong) continue;
                deliver([m = *message](HelperCore& c) { c.handle(m); }, settles(message->kind));
            }
            continue;
        }
        auto silence = now - lastHeard;
        // With a limit of 10 s, a ping goes out after 5 s of silence and the helper is given up
        // after 10 s. The ping gives an idle but healthy helper a reason to speak.
        if (silence >= options_.answerTimeout) {
            {
                std::lock_guard lock(mutex_);
                ::kill(pid_, SIGKILL);  // not reaped yet, so the id is still the helper's
            }
            deliver([](HelperCore& c) { c.helperGone("the browser helper stopped answering"); }, true);
            return;
        }
        if (!pinged && silence >= options_.answerTimeout / 2) {
            pinged = true;
            send(command(Kind::Ping));
        }
    }
}

void HelperCore::deliver(std::function<void(HelperCore&)> fn, bool settling) {
    // Holds the object weakly, so a queued message neither keeps a dropped view alive nor runs on
    // it.
    auto run = [weak = weak_from_this(), fn = std::move(fn)] {
        // Held for the call: a listener may drop the view while it runs.
        if (auto core = weak.lock(); core && !core->closed_) fn(*core);
    };
    std::lock_guard lock(mutex_);
    // A settling line completes the open ticket; other lines, and settling ones nobody waits for,
    // are posted on their own.
    if (settling && awaiting_.open()) awaiting_.complete(std::move(run));
    else queue_.post(std::move(run));
}

void HelperCore::awaitAnswer() {
    std::lock_guard lock(mutex_);
    // A second load before the first is answered shares the open ticket, so one settling line
    // closes it.
    if (!awaiting_.open()) awaiting_ = queue_.begin();
}

// Returns false when the line could not be sent whole. The lock is held for the entire line, so
// the reader's Ping cannot land in the middle of a command.
bool HelperCore::send(const WebMessage& message) {
    std::string line = formatWebMessage(message) + "\n";
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return false;
    std::size_t done = 0;
    while (done < line.size()) {
        // Never blocks and never raises SIGPIPE: a helper that stopped reading or died is
        // found by the reader, and the line is lost with it.
        ssize_t n = ::send(fd_, line.data() + done, line.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void HelperCore::handle(const WebMessage& m) {
    switch (m.kind) {
        case Kind::Ready:
            ready_ = true;
            break;
        case Kind::Navigating: {
            // Listener functions are copied before the call, because a listener may replace or
            // drop itself while it runs.
            auto ask = listener_.addressChanging;
            bool allow = ask ? ask(m.address) : true;
            // The listener may have dropped the view; the socket is then closed and there is
            // nobody to answer.
            if (closed_) return;
            WebMessage answer = command(allow ? Kind::Allow : Kind::Cancel);
            // Carries the question's id back, so the helper can match the answer to its
            // navigation.
            answer.id = m.id;
            if (allow) {
                loading_ = m.address;
                // The Navigating line has completed the ticket of the load, so an allowed
                // navigation opens a new one for Loaded or Error. A cancelled one has nothing more
                // to wait for.
                awaitAnswer();
            }
            send(answer);
            break;
        }
        case Kind::Address: {
            address_ = m.address;
            if (auto fn = listener_.addressChanged) fn(m.address);
            break;
        }
        case Kind::Loaded: {
            loading_.clear();
            if (auto fn = listener_.loaded) fn(m.address);
            break;
        }
        case Kind::Error: {
            // Before it is ready, an error is the helper's own: it could not start (no display).
            if (!ready_) return helperGone(m.why);
            loading_.clear();
            if (auto fn = listener_.loadError) fn(m.address, m.why);
            break;
        }
        case Kind::History: {
            // Repeated reports of the same state are not passed on.
            if (canGoBack_ == m.canGoBack && canGoForward_ == m.canGoForward) break;
            canGoBack_ = m.canGoBack;
            canGoForward_ = m.canGoForward;
            if (auto fn = listener_.historyChanged) fn(canGoBack_, canGoForward_);
            break;
        }
        default:
            break;
    }
}

// May be called twice, as when a start-up error is followed by the end of the channel; the first
// reason stands and the listener hears of it once.
void HelperCore::helperGone(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    failure_ = why;
    Log::instance().write("web view: " + why);
    // Taken before loading_ is cleared, so the error names the page that was on its way.
    std::string address = loading_.empty() ? address_ : loading_;
    loading_.clear();
    if (canGoBack_ || canGoForward_) {
        canGoBack_ = canGoForward_ = false;
        if (auto fn = listener_.historyChanged) fn(false, false);
        // The history listener may have dropped the view, after which no other listener may run.
        if (closed_) return;
    }
    if (auto fn = listener_.loadError) fn(address, why);
}

void HelperCore::refuse(const std::string& address) {
    // Later, never from inside the caller: a listener that loads again from its error
    // handler must not recurse.
    queue_.post([weak = weak_from_this(), address] {
        auto core = weak.lock();
        if (!core || core->closed_) return;
        if (auto fn = core->listener_.loadError) fn(address, core->failure_);
    });
}

void HelperCore::load(const std::string& address) {
    if (closed_) return;
    if (failed_) return refuse(address);
    loading_ = address;
    // The ticket is opened before the command is sent; otherwise a quick answer could reach the
    // reader first and leave a ticket that nothing completes.
    awaitAnswer();
    WebMessage m = command(Kind::Load);
    m.address = address;
    send(m);
}

void HelperCore::navigateHistory(Kind kind, bool possible) {
    if (closed_ || failed_) return;
    // Waits only when the last reported history allows the step; without one the helper may send
    // no settling line, and the ticket would stay open.
    if (possible) awaitAnswer();
    send(command(kind));
}

void HelperCore::stopLoading() {
    if (closed_ || failed_) return;
    send(command(Kind::Stop));
    loading_.clear();
    // Locked only after send(), which takes the same mutex. The ticket is dropped because a
    // stopped load may never send its settling line.
    std::lock_guard lock(mutex_);
    awaiting_ = CompletionQueue::Ticket{};
}

// Brings the helper in line with the wanted place and visibility, sending only what changed. It
// runs after each change of viewport, visibility or screen, as a moved window shifts the view
// though its viewport stays the same.
void HelperCore::place() {
    if (closed_ || failed_) return;
    bool windowShown = !options_.screen || options_.screen->geometry().shown;
    if (hasViewport_) {
        WebViewport at = options_.screen ? options_.screen->toScreen(viewport_) : viewport_;
        if (at.x != placed_.x || at.y != placed_.y || at.width != placed_.width || at.height != placed_.height) {
            placed_ = at;
            WebMessage m = command(Kind::Place);
            m.x = at.x;
            m.y = at.y;
            m.width = at.width;
            m.height = at.height;
            send(m);
        }
    }
    // Shown only when the app wants it, its window is visible and a place is known. Place goes out
    // before Show, so the view does not appear in its old spot.
    bool show = shown_ && windowShown && hasViewport_;
    if (show != placedShown_) {
        placedShown_ = show;
        send(command(show ? Kind::Show : Kind::Hide));
    }
}

// The view the app owns. Destroying it shuts the core down at once, even if a running completion
// still holds the core for a moment.
class HelperWebView : public WebView {
public:
    explicit HelperWebView(std::shared_ptr<HelperCore> core) : core_(std::move(core)) {}
    ~HelperWebView() override { core_->shutdown(); }

    void setListener(WebViewListener listener) override { core_->setListener(std::move(listener)); }
    void setViewport(const WebViewport& viewport) override { core_->setViewport(viewport); }
    void setShown(bool shown) override { core_->setShown(shown); }
    void load(const std::string& address) override { core_->load(address); }
    void goBack() override { core_->goBack(); }
    void goForward() override { core_->goForward(); }
    void stopLoading() override { core_->stopLoading(); }
    bool canGoBack() const override { return core_->canGoBack(); }
    bool canGoForward() const override { return core_->canGoForward(); }
    std::string currentAddress() const override { return core_->currentAddress(); }

private:
    std::shared_ptr<HelperCore> core_;
};

}  // namespace

std::unique_ptr<WebView> makeHelperWebView(CompletionQueue& queue, WebHelperOptions options) {
    auto core = std::make_shared<HelperCore>(queue, std::move(options));
    // Separate from the constructor because the reader uses weak_from_this(), which works only
    // once a shared_ptr owns the core. A view is returned even when the start failed.
    core->start();
    return std::make_unique<HelperWebView>(std::move(core));
}

std::string findWebHelper(const std::filesystem::path& programFolder) {
    // Only builds the path; a missing program shows up as a failed start.
    return (programFolder / "storybook-web").string();
}

}  // namespace rt
