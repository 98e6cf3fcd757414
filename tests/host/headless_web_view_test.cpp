// The headless host's web view: by default the scripted stand-in, which the script's
// webLink, webFail and web commands drive and describe; with --web-helper the real helper,
// which those commands refuse.

#include <gtest/gtest.h>

#include "host_fixture.h"
#include "services/xvfb_server.h"

namespace host::test {
namespace {

// The sample with a web view the entry makes and loads, as the app's panel would.
struct SampleWithWebView {
    std::string firstPage = "http://maker.example/";
    std::unique_ptr<rt::WebView> view;
    std::vector<std::string> heard;

    AppEntry entry() {
        return [this](HostContext& context) {
            auto root = libraryEntry("sample/sample.lib", "main")(context);
            if (!context.makeWebView) return root;
            view = context.makeWebView();
            rt::WebViewListener l;
            l.addressChanging = [this](const std::string& a) {
                heard.push_back("changing " + a);
                return a.find("refused") == std::string::npos;
            };
            l.loaded = [this](const std::string& a) { heard.push_back("loaded " + a); };
            l.loadError = [this](const std::string& a, const std::string& why) {
                heard.push_back("error " + a + " " + why);
            };
            view->setListener(std::move(l));
            view->setViewport({0, 0, 480, 756});
            view->setShown(true);
            view->load(firstPage);
            return root;
        };
    }
};

TEST(HeadlessWebView, TheScriptFollowsLinksFailsLoadsAndReadsTheViewsState) {
    TempFolder tmp;
    SampleWithWebView app;
    auto h = headless(setupFor(480, 800, tmp / "data"), app.entry());
    ASSERT_TRUE(h && app.view);
    std::string out;
    ASSERT_TRUE(runText(*h,
                        "wait 100\nweb\n"
                        "webLink http://maker.example/two\nwait 100\nweb\n"
                        "webLink http://refused.example/\nwait 100\nweb\n"
                        "webFail * offline now\nwebLink http://maker.example/three\nwait 100\nweb\n",
                        &out));
    EXPECT_EQ(out,
              "web address=http://maker.example/ shown=1 viewport=0,0,480,756 back=0 forward=0\n"
              "web address=http://maker.example/two shown=1 viewport=0,0,480,756 back=1 forward=0\n"
              "web address=http://maker.example/two shown=1 viewport=0,0,480,756 back=1 forward=0\n"
              "web address=http://maker.example/two shown=1 viewport=0,0,480,756 back=1 forward=0\n");
    EXPECT_EQ(app.heard,
              (std::vector<std::string>{"changing http://maker.example/", "loaded http://maker.example/",
                                        "changing http://maker.example/two", "loaded http://maker.example/two",
                                        "changing http://refused.example/", "changing http://maker.example/three",
                                        "error http://maker.example/three offline now"}));

    // Once the view is gone the commands say so and stop the script.
    app.view.reset();
    ASSERT_TRUE(runText(*h, "web\n", &out));
    EXPECT_EQ(out, "web none\n");
    auto s = runText(*h, "webLink http://maker.example/\n");
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().find("there is no web view"), std::string::npos) << s.error();
}

TEST(HeadlessWebView, WithTheRealHelperTheScriptedCommandsAreRefused) {
    TempFolder tmp;
    SampleWithWebView app;
    HostSetup setup = setupFor(320, 480, tmp / "data");
    setup.webHelper = true;
    // No display: the helper cannot show, which is a load error, not a failure of the host.
    auto h = headless(setup, app.entry());
    ASSERT_TRUE(h && app.view);
    for (const char* line : {"web\n", "webLink http://maker.example/\n", "webFail * down\n"}) {
        auto s = runText(*h, line);
        ASSERT_FALSE(s) << line;
        EXPECT_NE(s.error().find("the web view is the browser helper"), std::string::npos) << s.error();
    }
    app.view.reset();
}

// The real helper on the headless host: a page in flight is work in flight, so it lands
// before the virtual clock moves, on the first frames, however long WebKit takes.
TEST(HeadlessWebView, TheRealHelpersPageLandsWithoutVirtualTime) {
    TempFolder tmp;
    rt::testing::XvfbServer x;
    if (auto why = x.start(tmp.path().string()); !why.empty()) GTEST_SKIP() << why;
    setenv("DISPLAY", x.display().c_str(), 1);
    SampleWithWebView app;
    app.firstPage = "file://" + tmp.write("page.html", "<html><body>a page</body></html>").string();
    HostSetup setup = setupFor(320, 480, tmp / "data");
    setup.webHelper = true;
    auto h = headless(setup, app.entry());
    ASSERT_TRUE(h && app.view);
    ASSERT_TRUE(runText(*h, "wait 50\n"));
    EXPECT_EQ(app.heard, (std::vector<std::string>{"changing " + app.firstPage, "loaded " + app.firstPage}));
    EXPECT_EQ(app.view->currentAddress(), app.firstPage);
    app.view.reset();
    unsetenv("DISPLAY");
}

}  // namespace
}  // namespace host::test
