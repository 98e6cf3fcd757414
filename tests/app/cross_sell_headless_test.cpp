// The cross-sell area's web view panel on the headless host's own scripted web view, as a
// script drives it (webLink, webFail, web, answerAlert): the page after the gate, a maker
// subdomain, a store page, the history, and a load error with the network unreachable.

#include <thread>

#include "cross_sell_road.h"
#include "runtime/services/recording_alert.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;

class CrossSellOnTheHeadlessHost : public CrossSellRoad {
protected:
    // Without the stand-in of the other tests: the host's scripted view.
    void start() {
        launch();
        fakes.reset();
        ASSERT_TRUE(appPlatform::get().makeWebView);
    }
    std::string web() {
        auto text = run->host().webText();
        return text ? text.value() : text.error();
    }
    void link(const std::string& address) {
        ASSERT_TRUE(run->host().followWebLink(address));
        frame();
        frame();
    }
};

TEST_F(CrossSellOnTheHeadlessHost, APageStaysOnTheMakersSitesAndAStorePageLeavesForTheStore) {
    start();
    openPage();
    frame();
    EXPECT_EQ(web(),
              "web address=http://www.pellowin.example/apps/bedtime-stories shown=1 viewport=0,0,480,727 "
              "back=0 forward=0");
    link("https://help.pellowin.example/faq");
    EXPECT_EQ(web(), "web address=https://help.pellowin.example/faq shown=1 viewport=0,0,480,727 back=1 forward=0");
    // Back and forward act on the history, and forward's look follows it.
    auto forward = std::dynamic_pointer_cast<rt::Clip>(panel()->childByName("buttonForward"));
    tapOn(panel()->childByName("buttonBack"));
    frame();
    EXPECT_EQ(web(),
              "web address=http://www.pellowin.example/apps/bedtime-stories shown=1 viewport=0,0,480,727 "
              "back=0 forward=1");
    EXPECT_EQ(forward->currentLabel(), "up");
    tapOn(forward);
    frame();
    EXPECT_EQ(web(), "web address=https://help.pellowin.example/faq shown=1 viewport=0,0,480,727 back=1 forward=0");
    EXPECT_EQ(forward->currentLabel(), "disable");
    EXPECT_TRUE(run->host().system().opened().empty());

    link("https://play.google.com/store/apps/details?id=com.pellowin.bathtime");
    // Cancelled: the page stays, the store app gets the package.
    EXPECT_EQ(web(), "web address=https://help.pellowin.example/faq shown=1 viewport=0,0,480,727 back=1 forward=0");
    EXPECT_EQ(run->host().system().opened(), std::vector<std::string>{"market://details?id=com.pellowin.bathtime"});
    EXPECT_EQ(run->host().system().quitCount(), 0);
    run->advance(600);
    EXPECT_EQ(run->host().system().quitCount(), 1);
}

TEST_F(CrossSellOnTheHeadlessHost, AnotherSiteGoesToTheBrowserAndBackOnTheFirstPageCloses) {
    start();
    openPage();
    tapOn(panel()->childByName("buttonBack"));
    EXPECT_EQ(web(), "web none");
    EXPECT_FALSE(panel()->visible());

    tapOn(inArea("webButton"));
    answerGate(true);
    frame();
    link("http://www.example.org/");
    EXPECT_EQ(run->host().system().opened(), std::vector<std::string>{"http://www.example.org/"});
    run->advance(600);
    EXPECT_EQ(run->host().system().quitCount(), 1);
}

TEST_F(CrossSellOnTheHeadlessHost, ALoadErrorWithTheNetworkUnreachableRaisesTheAlertAndItsOkCloses) {
    start();
    openPage();
    frame();
    run->host().failWebLoads("*", "no network");
    // The failed page stays and its address is probed: a port nothing listens on.
    link("http://127.0.0.1:1/news");
    rt::RecordingAlert& dialog = run->host().alert();
    for (int i = 0; i < 1000 && !dialog.onShow(); ++i) {
        frame();
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_TRUE(dialog.onShow());
    EXPECT_EQ(dialog.onShow()->title, "Internet Unreachable");
    EXPECT_EQ(run->host().alertText().find("alert title=\"Internet Unreachable\""), 0u) << run->host().alertText();
    ASSERT_TRUE(run->host().answerAlert(0));
    frame();
    EXPECT_EQ(web(), "web none");
    EXPECT_FALSE(panel()->visible());
    EXPECT_TRUE(area()->webButton_but->handlersInstalled());
}

}  // namespace
}  // namespace app::test
