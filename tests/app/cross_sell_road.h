#pragma once
// The cross-sell area on the real content at 480 x 800: its views, the road to a web page
// through the parental gate, and rebuilding the menu screen by leaving and entering it.

#include <memory>
#include <string>

#include "app_host_support.h"
#include "controls/babygate.h"
#include "controls/gbutton.h"
#include "cross_sell_fakes.h"
#include "crossCell/crossCellMenu.h"
#include "crossCell/updater/adAssets.h"
#include "crossCell/webViewPanel.h"
#include "info/ipadInfo.h"
#include "runtime/display/touch.h"
#include "shell/displayPreloadImage.h"

namespace app::test {

class CrossSellRoad : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
    void TearDown() override {
        fakes.reset();
        run.reset();
    }

    // A start on the test's data folder, as far as the menu with its pictures shown.
    void launch(int width = 480, int height = 800) {
        fakes.reset();
        run.reset();
        resetAppClassState();
        run = std::make_unique<AppRun>(realLaunch(width, height));
        ASSERT_TRUE(*run);
        fakes = std::make_unique<FakeWebInstalled>();
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        settle();
    }
    // Leaves the menu for the reading-mode screen and comes back: the area is built again.
    void rebuild() {
        run->tap("playGame1");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        tapOn(run->app().child<rt::Clip>("backBut")->childByName("backArt"));
        ASSERT_TRUE(run->reach("mommyMenu1", 4000));
    }
    void settle() {
        ASSERT_TRUE(run->advanceUntil([] { return !main::thedisplayPreloadImage->shown(); }, 2000));
        frame();
    }
    void frame() { run->advance(1000.0 / run->stage().frameRate()); }

    std::shared_ptr<crossCellMenu> area() {
        return std::dynamic_pointer_cast<crossCellMenu>(run->child("thewebComponent"));
    }
    std::shared_ptr<webViewPanel> panel() { return area() ? area()->webController() : nullptr; }
    std::string shownAd() { return area() && area()->idAd ? area()->idAd->id : "(none)"; }
    std::shared_ptr<rt::DisplayObject> inArea(const char* name) { return area() ? area()->childByName(name) : nullptr; }
    FakeWebView* view() { return fakes->web->live; }

    void tapOn(const std::shared_ptr<rt::DisplayObject>& object) {
        ASSERT_TRUE(object);
        const rt::Rect r = object->bounds(run->stage().root().get());
        const rt::Point p{r.x + r.width / 2, r.y + r.height / 2};
        run->stage().queueTouch(0, p, rt::TouchPhase::Press);
        run->stage().queueTouch(0, p, rt::TouchPhase::Release);
        frame();
    }
    void openLarge() {
        tapOn(inArea("smallAd"));
        ASSERT_EQ(area()->currentFrame(), crossCellMenu::largeFrame);
    }
    std::shared_ptr<babygate> gate() { return panel() ? panel()->thebabygate : nullptr; }
    // Types the gate's challenge, right or with a wrong third digit, and waits for the
    // result; a passed gate's page loads on the next displayed frame and reports on the one
    // after.
    void answerGate(bool right) {
        auto g = gate();
        ASSERT_TRUE(g);
        std::string digits = g->code;
        ASSERT_EQ(digits.size(), 3u);
        if (!right) digits[2] = digits[2] == '9' ? '0' : static_cast<char>(digits[2] + 1);
        for (char digit : digits) tapOn(g->childByName(std::string("btn") + digit));
        run->advance(babygate::resultDelayMs + 50);
        frame();
    }
    // The web button and the gate passed.
    void openPage() {
        openLarge();
        tapOn(inArea("webButton"));
        answerGate(true);
    }
    bool infoPanelShown() { return run->app().msgGestureDiag && run->app().msgGestureDiag->themc->visible(); }
    bool borderShown() { return run->child("borderoverlay")->visible(); }

    std::unique_ptr<AppRun> run;
    std::unique_ptr<FakeWebInstalled> fakes;
};

}  // namespace app::test
