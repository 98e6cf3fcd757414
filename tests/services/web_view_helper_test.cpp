// The web view over the real browser helper: WebKitGTK under an X server of the test's own,
// against a loopback web server with a few pages that link to each other and to another
// host. Also helpers that cannot start, die at once or never answer (no display needed).

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "loopback_server.h"
#include "runtime/base/completion_queue.h"
#include "runtime/services/web_view_helper.h"
#include "runtime/services/web_view_screen.h"
#include "temp_folder.h"
#include "xvfb_server.h"

namespace rt {
namespace {

using namespace std::chrono_literals;

const std::string kHelper = std::string(STORYBOOK_BINARY_DIR) + "/storybook-web";

// What a view's listener heard, and the means to wait for it on the main thread.
struct Heard {
    CompletionQueue queue;
    std::vector<std::string> lines;
    // The answer to "address about to change" for an address that begins with the key.
    std::vector<std::pair<std::string, bool>> answers;

    WebViewListener listener() {
        WebViewListener l;
        l.addressChanging = [this](const std::string& a) {
            lines.push_back("changing " + a);
            for (const auto& [key, allow] : answers)
                if (a.rfind(key, 0) == 0) return allow;
            return true;
        };
        l.addressChanged = [this](const std::string& a) { lines.push_back("address " + a); };
        l.loaded = [this](const std::string& a) { lines.push_back("loaded " + a); };
        l.loadError = [this](const std::string& a, const std::string& why) {
            lines.push_back("error " + a + " " + why);
        };
        l.historyChanged = [this](bool b, bool f) {
            lines.push_back(std::string("history ") + (b ? "1" : "0") + (f ? "1" : "0"));
        };
        return l;
    }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    // Where the line was heard; past the end when it was not.
    std::size_t indexOf(const std::string& line) const {
        return static_cast<std::size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
    }
    bool hasPrefix(const std::string& prefix) const {
        return std::any_of(lines.begin(), lines.end(), [&](const auto& l) { return l.rfind(prefix, 0) == 0; });
    }
    // Drains the queue until the line is heard (true) or the real-time limit passes.
    bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            queue.drain();
            if (done()) return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    bool waitForLine(const std::string& line, std::chrono::milliseconds limit = 20s) {
        return waitFor([&] { return has(line); }, limit);
    }
    std::string all() const {
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
};

// The helper processes this test process has started, by pid.
std::vector<pid_t> helperChildren() {
    std::vector<pid_t> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state;
        pid_t ppid = 0;
        stat >> pid >> comm >> state >> ppid;
        if (ppid == getpid() && comm == "(storybook-web)") out.push_back(std::stoi(pid));
    }
    return out;
}

TEST(WebViewHelperFaults, AHelperThatCannotStartDiesOrHangsIsALoadError) {
    rt::testing::TempFolder tmp;
    const auto silent = (tmp.path() / "silent.sh").string();
    std::ofstream(silent) << "#!/bin/sh\nexec sleep 60\n";
    std::filesystem::permissions(silent, std::filesystem::perms::owner_all);
    struct Case {
        std::string program;
        std::string why;
        std::chrono::milliseconds answerTimeout = 20s;
    };
    const Case cases[] = {
        {"/nonexistent/storybook-web", "could not start"},
        {"/bin/false", "the browser helper ended"},
        {silent, "stopped answering", 400ms},
        {kHelper, "cannot open the display"},
    };
    // No display for the real helper here.
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    for (const auto& [program, why, answerTimeout] : cases) {
        Heard h;
        WebHelperOptions o;
        o.program = program;
        o.answerTimeout = answerTimeout;
        auto view = makeHelperWebView(h.queue, o);
        view->setListener(h.listener());
        view->load("http://127.0.0.1:1/");
        ASSERT_TRUE(h.waitFor([&] { return h.hasPrefix("error "); }, 10s)) << program;
        EXPECT_EQ(h.lines.front().rfind("error http://127.0.0.1:1/ ", 0), 0u) << h.all();
        EXPECT_NE(h.lines.front().find(why), std::string::npos) << program << ": " << h.all();
        // Once: the helper's end after its own words is no second error.
        h.waitFor([] { return false; }, 300ms);
        EXPECT_EQ(h.lines.size(), 1u) << h.all();
        // The view goes on refusing, politely and later, never from inside load().
        h.lines.clear();
        view->load("http://127.0.0.1:1/again");
        EXPECT_TRUE(h.lines.empty());
        EXPECT_TRUE(h.waitFor([&] { return h.hasPrefix("error http://127.0.0.1:1/again"); }, 5s)) << h.all();
        const auto start = std::chrono::steady_clock::now();
        view.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << program;
    }
    EXPECT_TRUE(helperChildren().empty());
}

class WebViewHelper : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new rt::testing::TempFolder;
        x_ = new rt::testing::XvfbServer;
        skip_ = x_->start(folder_->path().string());
        if (!skip_.empty()) return;
        ::setenv("DISPLAY", x_->display().c_str(), 1);
        server_ = new rt::testing::LoopbackServer;
        auto& r = server_->routes();
        const int* port = &port_;
        r.Get("/one.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><body style='background:#88ccff'><h1>One</h1></body></html>", "text/html");
        });
        // A page that follows a link by itself, to the address in its query.
        r.Get("/go", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                "<html><body style='background:#ffcc88'><h1>Going</h1><script>setTimeout(function(){"
                "location.href='" +
                    req.get_param_value("to") + "';}, 50);</script></body></html>",
                "text/html");
        });
        // A page that does not come until the test lets it.
        r.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            for (int i = 0; i < 500 && !releaseSlow_; ++i) std::this_thread::sleep_for(10ms);
            res.set_content("<html><body>late</body></html>", "text/html");
        });
        (void)port;
        if (!server_->start()) skip_ = "the loopback server did not start";
        port_ = server_->port();
    }
    static void TearDownTestSuite() {
        releaseSlow_ = true;
        delete server_;
        delete x_;
        delete folder_;
        server_ = nullptr;
        x_ = nullptr;
        folder_ = nullptr;
    }
    void SetUp() override {
        if (!skip_.empty()) GTEST_SKIP() << skip_;
    }

    std::unique_ptr<WebView> makeView(Heard& h) {
        WebHelperOptions o;
        o.program = kHelper;
        auto view = makeHelperWebView(h.queue, o);
        view->setListener(h.listener());
        return view;
    }
    static std::string url(const std::string& path) { return server_->url(path); }
    // The same server under another host name.
    static std::string otherHost(const std::string& path) { return "http://localhost:" + std::to_string(port_) + path; }

    static inline rt::testing::TempFolder* folder_ = nullptr;
    static inline rt::testing::XvfbServer* x_ = nullptr;
    static inline rt::testing::LoopbackServer* server_ = nullptr;
    static inline std::string skip_;
    static inline int port_ = 0;
    static inline std::atomic<bool> releaseSlow_{false};
};

TEST_F(WebViewHelper, APageAsksFirstThenReportsItsAddressAndLoaded) {
    Heard h;
    auto view = makeView(h);
    view->setViewport({0, 0, 320, 436});
    view->setShown(true);
    view->load(url("/one.html"));
    // Until the page has come, the view holds a task of the queue open: the headless host
    // lets it land before it moves its clock.
    EXPECT_EQ(h.queue.inFlight(), 1u);
    ASSERT_TRUE(h.waitForLine("loaded " + url("/one.html"))) << h.all();
    EXPECT_EQ(h.lines.front(), "changing " + url("/one.html"));
    EXPECT_TRUE(h.has("address " + url("/one.html"))) << h.all();
    EXPECT_EQ(view->currentAddress(), url("/one.html"));
    EXPECT_FALSE(view->canGoBack());
    EXPECT_EQ(h.queue.inFlight(), 0u);
}

TEST_F(WebViewHelper, AFollowedLinkIsAskedFirstAndCancelledOrLetThrough) {
    Heard h;
    // The page's link to another host is refused; the same link on this host is let through.
    h.answers = {{otherHost("/"), false}};
    auto view = makeView(h);
    const std::string refused = url("/go?to=") + otherHost("/one.html");
    view->load(refused);
    ASSERT_TRUE(h.waitForLine("changing " + otherHost("/one.html"))) << h.all();
    ASSERT_TRUE(h.waitForLine("loaded " + refused));
    // Nothing changed after the refusal.
    h.waitFor([] { return false; }, 300ms);
    EXPECT_EQ(view->currentAddress(), refused);
    EXPECT_FALSE(h.hasPrefix("address " + otherHost(""))) << h.all();
    EXPECT_EQ(h.queue.inFlight(), 0u);

    h.lines.clear();
    view->load(url("/go?to=/one.html"));
    ASSERT_TRUE(h.waitForLine("loaded " + url("/one.html"))) << h.all();
    EXPECT_TRUE(h.has("changing " + url("/one.html")));
    EXPECT_TRUE(h.has("address " + url("/one.html")));
    EXPECT_TRUE(h.waitFor([&] { return view->canGoBack(); }, 5s));
}

TEST_F(WebViewHelper, BackAndForwardAskReportTheHistoryAndAct) {
    Heard h;
    auto view = makeView(h);
    view->goBack();  // nothing to go back to: nothing happens, nothing is awaited
    EXPECT_EQ(h.queue.inFlight(), 0u);
    view->load(url("/one.html"));
    ASSERT_TRUE(h.waitForLine("loaded " + url("/one.html"))) << h.all();
    view->load(url("/one.html?two"));
    ASSERT_TRUE(h.waitForLine("loaded " + url("/one.html?two"))) << h.all();
    ASSERT_TRUE(h.waitFor([&] { return view->canGoBack(); }, 5s)) << h.all();
    EXPECT_FALSE(view->canGoForward());

    h.lines.clear();
    view->goBack();
    ASSERT_TRUE(h.waitForLine("loaded " + url("/one.html"))) << h.all();
    // Asked before the address changed.
    EXPECT_LT(h.indexOf("changing " + url("/one.html")), h.indexOf("address " + url("/one.html"))) << h.all();
    EXPECT_TRUE(h.has("address " + url("/one.html")));
    EXPECT_TRUE(h.has("history 01")) << h.all();
    EXPECT_TRUE(!view->canGoBack() && view->canGoForward());

    h.lines.clear();
    view->goForward();
    ASSERT_TRUE(h.waitForLine("loaded " + url("/one.html?two"))) << h.all();
    EXPECT_TRUE(h.has("changing " + url("/one.html?two")));
    EXPECT_TRUE(h.has("history 10")) << h.all();
    EXPECT_EQ(view->currentAddress(), url("/one.html?two"));
    EXPECT_EQ(h.queue.inFlight(), 0u);
}

TEST_F(WebViewHelper, APortThatRefusesIsALoadError) {
    Heard h;
    auto view = makeView(h);
    const std::string dead = "http://127.0.0.1:" + std::to_string(rt::testing::deadLoopbackPort()) + "/";
    view->load(dead);
    ASSERT_TRUE(h.waitFor([&] { return h.hasPrefix("error " + dead + " "); })) << h.all();
    EXPECT_FALSE(h.hasPrefix("loaded"));
    EXPECT_EQ(h.queue.inFlight(), 0u);
}

TEST_F(WebViewHelper, AHelperKilledMidPageIsALoadErrorAndTheViewRefusesAfterwards) {
    Heard h;
    auto before = helperChildren();
    auto view = makeView(h);
    view->load(url("/slow"));
    ASSERT_TRUE(h.waitForLine("changing " + url("/slow"))) << h.all();
    std::vector<pid_t> mine;
    for (pid_t p : helperChildren())
        if (std::find(before.begin(), before.end(), p) == before.end()) mine.push_back(p);
    ASSERT_EQ(mine.size(), 1u);
    ::kill(mine[0], SIGKILL);
    ASSERT_TRUE(h.waitFor([&] { return h.hasPrefix("error " + url("/slow") + " "); })) << h.all();
    EXPECT_NE(h.all().find("the browser helper ended"), std::string::npos) << h.all();

    h.lines.clear();
    view->load(url("/one.html"));
    ASSERT_TRUE(h.waitFor([&] { return h.hasPrefix("error " + url("/one.html")); }, 5s)) << h.all();
    view.reset();
    // Reaped with the view: no zombie is left.
    int status = 0;
    EXPECT_EQ(::waitpid(mine[0], &status, WNOHANG), -1);
}

TEST_F(WebViewHelper, DestroyingTheViewMidLoadEndsTheHelperAndSilencesTheListener) {
    Heard h;
    auto view = makeView(h);
    view->load(url("/slow"));
    ASSERT_TRUE(h.waitForLine("changing " + url("/slow"))) << h.all();
    ASSERT_EQ(helperChildren().size(), 1u);
    h.lines.clear();
    const auto start = std::chrono::steady_clock::now();
    view.reset();
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(helperChildren().empty());
    EXPECT_LT(took, 2s);
    h.waitFor([] { return false; }, 300ms);
    EXPECT_TRUE(h.lines.empty()) << h.all();
    EXPECT_EQ(h.queue.inFlight(), 0u);
}

// The helper never outlives the app: when the app dies its input closes, and it ends.
TEST_F(WebViewHelper, TheHelperEndsByItselfWhenItsInputCloses) {
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 0);
    posix_spawn_file_actions_adddup2(&actions, pair[1], 1);
    pid_t pid = -1;
    char* argv[] = {const_cast<char*>(kHelper.c_str()), nullptr};
    ASSERT_EQ(::posix_spawn(&pid, kHelper.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pair[1]);
    // It has started once it says so.
    std::string said;
    pollfd p{pair[0], POLLIN, 0};
    while (said.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
        char buffer[64];
        ssize_t n = ::read(pair[0], buffer, sizeof buffer);
        if (n <= 0) break;
        said.append(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(said, "ready\n");
    ::close(pair[0]);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 500 && (done = ::waitpid(pid, &status, WNOHANG)) == 0; ++i) std::this_thread::sleep_for(10ms);
    if (done == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    EXPECT_EQ(done, pid) << "the helper was still running 5 s after its input closed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace rt
