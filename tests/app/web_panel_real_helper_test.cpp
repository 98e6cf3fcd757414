// The cross-sell area's web panel with the real browser helper: WebKitGTK under an X server
// of the test's own, the gate passed as an adult would, the page's links clicked on the X
// screen. The helper sends every address through a loopback server acting as its proxy, so
// the maker's real host names (www.pellowin.example, help.pellowin.example) and another
// site's reach pages of the test while the panel's rules see the addresses as they are.

#include <signal.h>

#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "cross_sell_road.h"
#include "runtime/base/log.h"
#include "runtime/services/recording_alert.h"
#include "services/loopback_server.h"
#include "services/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the app's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace app::test {
namespace {

using namespace std::chrono_literals;

const std::string kHelper = std::string(STORYBOOK_BINARY_DIR) + "/storybook-web";
const std::string kFirstPage = "http://www.pellowin.example/apps/bedtime-stories";
const std::string kSubdomainPage = "http://help.pellowin.example/faq";
const std::string kOtherSite = "http://www.example.org/";

// A page of one colour whose links are bands 100 pixels high, one under the other, from the
// top of the page: the nth link is clicked at y = 100 n + 50.
std::string pageWith(const std::string& colour, const std::vector<std::string>& links) {
    std::string html = "<html><body style=\"margin:0;background:" + colour + "\">";
    for (const auto& link : links)
        html += "<a href=\"" + link + "\" style=\"display:block;height:100px;color:#fff\">" + link + "</a>";
    return html + "</body></html>";
}

// The loopback server every address of the helper reaches through the proxy: it answers by
// the request's host and path. One address (slowPath on its own host) holds its answer until
// the test opens the gate, so that a page is mid-load for as long as the test likes.
class Sites {
public:
    Sites() {
        server_.routes().Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
            // Through a proxy the request names the whole address; asked directly, only the path.
            std::string path = req.target;
            if (path.rfind("http://", 0) == 0) {
                const auto slash = path.find('/', 7);
                path = slash == std::string::npos ? "/" : path.substr(slash);
            }
            const std::string key = req.get_header_value("Host") + path;
            {
                std::lock_guard lock(m_);
                asked_.push_back(key);
            }
            if (path == "/slow") {
                slow_.arrive();
                slow_.waitOpen(20s);
            }
            std::lock_guard lock(m_);
            const auto page = pages_.find(key);
            if (page == pages_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(page->second, "text/html");
        });
    }
    ~Sites() { stop(); }

    bool start() {
        if (!server_.start()) return false;
        std::lock_guard lock(m_);
        pages_["www.pellowin.example/apps/bedtime-stories"] =
            pageWith(firstColour, {kSubdomainPage, kOtherSite, own("/slow"), own("/news")});
        pages_["help.pellowin.example/faq"] = pageWith(subdomainColour, {kFirstPage});
        pages_["www.example.org/"] = pageWith("#c04020", {});
        return true;
    }
    // The network goes down: nothing answers on the server's port any more.
    void stop() {
        slow_.open();
        server_.stop();
    }
    std::string proxy() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }
    // An address of the server's own, by its loopback host and port.
    std::string own(const std::string& path) const { return server_.url(path); }
    std::vector<std::string> asked() {
        std::lock_guard lock(m_);
        return asked_;
    }
    rt::testing::Gate& slow() { return slow_; }

    static constexpr const char* firstColour = "#2050c0";
    static constexpr const char* subdomainColour = "#20a040";

private:
    rt::testing::LoopbackServer server_;
    std::mutex m_;
    std::map<std::string, std::string> pages_;
    std::vector<std::string> asked_;
    rt::testing::Gate slow_;
};

// The browser helpers this test process has started, by pid.
std::vector<pid_t> helpers() {
    std::vector<pid_t> out;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string pid, comm, state;
        pid_t ppid = 0;
        stat >> pid >> comm >> state >> ppid;
        if (ppid == getpid() && comm == "(storybook-web)" && state != "Z") out.push_back(std::stoi(pid));
    }
    return out;
}

class WebPanelRealHelper : public CrossSellRoad {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        x_ = new rt::testing::XvfbServer;
        skip_ = x_->start(folder_->path().string());
        if (skip_.empty() && access(kHelper.c_str(), X_OK) != 0) skip_ = kHelper + " is not built";
        if (!skip_.empty()) return;
        setenv("DISPLAY", x_->display().c_str(), 1);
        // On a Wayland desktop GTK would take the desktop's display instead of the test's.
        unsetenv("WAYLAND_DISPLAY");
    }
    static void TearDownTestSuite() {
        unsetenv("DISPLAY");
        delete x_;
        delete folder_;
        x_ = nullptr;
        folder_ = nullptr;
    }
    void SetUp() override {
        CrossSellRoad::SetUp();
        if (HasFatalFailure()) return;
        if (!skip_.empty()) GTEST_SKIP() << skip_;
        ASSERT_TRUE(sites.start());
        display_ = XOpenDisplay(x_->display().c_str());
        ASSERT_TRUE(display_);
    }
    void TearDown() override {
        CrossSellRoad::TearDown();
        if (display_) XCloseDisplay(display_);
        // Every helper went with the panel or the app.
        EXPECT_TRUE(helpers().empty());
    }

    // The app with the real helper, as far as the menu; then the web button and the gate,
    // and the first page on the screen.
    void openFirstPage() {
        resetAppClassState();
        Launch l = realLaunch(480, 800);
        l.webHelper = true;
        l.webProxy = sites.proxy();
        run = std::make_unique<AppRun>(l);
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        settle();
        openPage();
        ASSERT_TRUE(panel() && panel()->webView);
        ASSERT_TRUE(showsPage(kFirstPage, Sites::firstColour)) << address();
    }

    std::string address() { return panel() && panel()->webView ? panel()->webView->currentAddress() : "(none)"; }
    // Frames, in real time as well as virtual time, until the predicate holds or 20 s pass.
    bool framesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // The address is on show and its page is drawn over the panel's web area on the screen.
    bool showsPage(const std::string& expected, const std::string& colour) {
        return framesUntil([&] { return address() == expected && pixelAt(240, 650) == colour; });
    }
    std::string pixelAt(int x, int y) {
        XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) return "(none)";
        char text[8];
        std::snprintf(text, sizeof text, "#%06lx", XGetPixel(image, 0, 0) & 0xffffff);
        XDestroyImage(image);
        return text;
    }
    // Clicks the page's nth link on the X screen.
    void clickLink(int n) {
        const int y = 100 * n + 50;
        XTestFakeMotionEvent(display_, -1, 240, y, 0);
        XTestFakeButtonEvent(display_, 1, True, 0);
        XTestFakeButtonEvent(display_, 1, False, 20);
        XFlush(display_);
    }
    static bool loggedLine(const std::string& line) {
        const auto lines = rt::Log::instance().lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool closed() { return panel() && !panel()->visible() && !panel()->webView; }

    Sites sites;
    Display* display_ = nullptr;
    static inline TempFolder* folder_ = nullptr;
    static inline rt::testing::XvfbServer* x_ = nullptr;
    static inline std::string skip_;
};

TEST_F(WebPanelRealHelper, TheMakersPageShowsASubdomainStaysBackAndForwardActAndBackOnTheFirstPageCloses) {
    ASSERT_NO_FATAL_FAILURE(openFirstPage());
    // The maker's host name as it is, brought to the loopback server by the proxy.
    ASSERT_FALSE(sites.asked().empty());
    EXPECT_EQ(sites.asked().front(), "www.pellowin.example/apps/bedtime-stories");
    auto forward = std::dynamic_pointer_cast<rt::Clip>(panel()->childByName("buttonForward"));
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->currentLabel(), "disable");
    EXPECT_FALSE(panel()->webView->canGoBack());

    clickLink(0);
    ASSERT_TRUE(showsPage(kSubdomainPage, Sites::subdomainColour)) << address();
    EXPECT_TRUE(framesUntil([&] { return panel()->webView->canGoBack(); }));
    EXPECT_FALSE(panel()->webView->canGoForward());
    EXPECT_EQ(forward->currentLabel(), "disable");

    tapOn(panel()->childByName("buttonBack"));
    ASSERT_TRUE(showsPage(kFirstPage, Sites::firstColour)) << address();
    ASSERT_TRUE(framesUntil([&] { return forward->currentLabel() == "up"; })) << forward->currentLabel();
    EXPECT_FALSE(panel()->webView->canGoBack());

    tapOn(forward);
    ASSERT_TRUE(showsPage(kSubdomainPage, Sites::subdomainColour)) << address();
    ASSERT_TRUE(framesUntil([&] { return forward->currentLabel() == "disable"; })) << forward->currentLabel();

    tapOn(panel()->childByName("buttonBack"));
    ASSERT_TRUE(showsPage(kFirstPage, Sites::firstColour)) << address();
    ASSERT_TRUE(framesUntil([&] { return !panel()->webView->canGoBack(); }));
    // Back with no page behind closes the panel, and the helper with it.
    tapOn(panel()->childByName("buttonBack"));
    EXPECT_TRUE(closed());
    EXPECT_TRUE(helpers().empty());
    EXPECT_TRUE(run->host().system().opened().empty());
    EXPECT_EQ(run->host().system().quitCount(), 0);
}

TEST_F(WebPanelRealHelper, ALinkToAnotherSiteGoesToTheSystemAndTheAppQuitsHalfASecondLater) {
    ASSERT_NO_FATAL_FAILURE(openFirstPage());
    clickLink(1);
    ASSERT_TRUE(framesUntil([&] { return !run->host().system().opened().empty(); })) << address();
    EXPECT_EQ(run->host().system().opened(), std::vector<std::string>{kOtherSite});
    EXPECT_EQ(run->host().system().quitCount(), 0);
    run->advance(400);
    EXPECT_EQ(run->host().system().quitCount(), 0);
    run->advance(150);
    EXPECT_EQ(run->host().system().quitCount(), 1);
}

TEST_F(WebPanelRealHelper, ALoadErrorWithTheNetworkDownRaisesTheAlertAndItsOkClosesThePanel) {
    ASSERT_NO_FATAL_FAILURE(openFirstPage());
    sites.stop();
    clickLink(3);
    rt::RecordingAlert& dialog = run->host().alert();
    ASSERT_TRUE(framesUntil([&] { return static_cast<bool>(dialog.onShow()); })) << address();
    EXPECT_EQ(dialog.onShow()->title, "Internet Unreachable");
    EXPECT_TRUE(logged("web view: " + sites.own("/news") + " failed to load"));
    EXPECT_FALSE(closed());
    ASSERT_TRUE(run->host().answerAlert(0));
    frame();
    EXPECT_TRUE(closed());
    EXPECT_TRUE(run->host().system().opened().empty());
}

TEST_F(WebPanelRealHelper, AHelperKilledMidPageIsALoadErrorNeverAHang) {
    ASSERT_NO_FATAL_FAILURE(openFirstPage());
    clickLink(2);
    // Frames until the page is asked for and held, then the helper dies under it.
    bool arrived = false;
    for (int i = 0; i < 200 && !(arrived = sites.slow().waitArrived(100ms)); ++i) frame();
    ASSERT_TRUE(arrived);
    const auto live = helpers();
    ASSERT_EQ(live.size(), 1u);
    ::kill(live.front(), SIGKILL);

    const auto killed = std::chrono::steady_clock::now();
    ASSERT_TRUE(framesUntil([&] { return logged("failed to load: the browser helper ended"); }, 5s));
    EXPECT_LT(std::chrono::steady_clock::now() - killed, 3s);
    EXPECT_TRUE(logged("web view: " + sites.own("/slow") + " failed to load"));
    // The server still answers, so its probe finds the network there: no alert.
    EXPECT_TRUE(framesUntil([&] { return loggedLine("connected"); }, 5s));
    EXPECT_FALSE(run->host().alert().onShow());
    // The panel stays usable: back, with no history left, closes it.
    EXPECT_FALSE(panel()->webView->canGoBack());
    tapOn(panel()->childByName("buttonBack"));
    EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace app::test
