// The home control "theHomeButtonMc" of the books on the real content, in the app on the
// headless host: the first tap opens it, a double tap on the open control returns to the
// menu, and from then on a double tap returns at once while a single tap does nothing; the
// arming time, the setting that hides it, press-to-press double taps, and its size and place.

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "shell/returnToMenuOption2.h"

namespace app::test {
namespace {

constexpr double framePeriod = 1000.0 / 24;

class HomeControl : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    void launch(int width = 480, int height = 800, const std::string& device = "") {
        run.reset();
        Launch l = realLaunch(width, height);
        l.device = device;
        run = std::make_unique<AppRun>(l);
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
    }
    // From the book choice into a book's first page, past the control's arming time.
    void enterBook(const char* bookButton = "playGame1", const char* label = "game1", double wait = 600) {
        run->tap(bookButton);
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        run->tap("but_read");
        ASSERT_TRUE(run->reach(label, 2000));
        run->advance(wait);
        ASSERT_TRUE(control());
    }
    std::shared_ptr<returnToMenuOption2> control() { return run->app().child<returnToMenuOption2>("theHomeButtonMc"); }
    rt::Point middle() {
        const rt::Rect r = control()->bounds(run->stage().root().get());
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    void press(rt::Point p) { run->stage().queueTouch(0, p, rt::TouchPhase::Press); }
    void release(rt::Point p) { run->stage().queueTouch(0, p, rt::TouchPhase::Release); }
    void tapControl() {
        const rt::Point p = middle();
        press(p);
        release(p);
        run->advance(framePeriod);
    }
    // Two taps one frame apart.
    void doubleTapControl() {
        tapControl();
        tapControl();
    }
    bool backOnTheMenu() { return run->reach("mommyMenu1", 4000); }
    bool opened() {
        return run->advanceUntil([&] { return control()->currentFrame() == 10; }, 1000);
    }

    std::unique_ptr<AppRun> run;
};

// The first tap opens the control (frames 2 to 10, its hint) and it holds open; a double
// tap while it is open returns to the menu.
TEST_F(HomeControl, TheFirstTapOpensItAndADoubleTapWhileOpenReturnsToTheMenu) {
    launch();
    enterBook();
    EXPECT_EQ(control()->currentFrame(), 1);
    tapControl();
    EXPECT_FALSE(returnToMenuOption2::TOUCHTODISPLAYTEXT);
    EXPECT_TRUE(control()->isPlaying());
    ASSERT_TRUE(opened());
    run->advance(1500);
    EXPECT_EQ(control()->currentFrame(), 10);
    EXPECT_EQ(run->label(), "game1");
    doubleTapControl();
    EXPECT_TRUE(backOnTheMenu());
}

// Without a double tap the open control closes 2000 ms after its opening ended, back to
// frame 1; then a single tap does nothing and a double tap returns at once, without opening.
TEST_F(HomeControl, UnansweredItClosesAfterTheWindowAndThenOnlyADoubleTapReturns) {
    launch();
    enterBook();
    tapControl();
    ASSERT_TRUE(opened());
    run->advance(2000 - 2 * framePeriod);
    EXPECT_EQ(control()->currentFrame(), 10);
    ASSERT_TRUE(run->advanceUntil([&] { return control()->currentFrame() > 10; }, 4 * framePeriod));
    ASSERT_TRUE(run->advanceUntil([&] { return control()->currentFrame() == 1; }, 1000));
    run->advance(500);
    EXPECT_EQ(control()->currentFrame(), 1);

    tapControl();
    run->advance(1000);
    EXPECT_EQ(control()->currentFrame(), 1);
    EXPECT_EQ(run->label(), "game1");

    doubleTapControl();
    EXPECT_EQ(control() ? control()->currentFrame() : 1, 1);
    EXPECT_TRUE(backOnTheMenu());
}

// Once the control has opened in the run, the control of the next book starts in double-tap
// mode: a single tap neither opens it nor returns, a double tap returns at once.
TEST_F(HomeControl, InALaterBookADoubleTapReturnsAtOnce) {
    launch();
    enterBook();
    tapControl();
    ASSERT_TRUE(opened());
    doubleTapControl();
    ASSERT_TRUE(backOnTheMenu());
    run->advance(1000);
    enterBook("playGame2", "game2");
    tapControl();
    run->advance(1000);
    EXPECT_EQ(control()->currentFrame(), 1);
    EXPECT_EQ(run->label(), "game2");
    doubleTapControl();
    EXPECT_TRUE(backOnTheMenu());
}

// A tap in the first 500 ms after the control appears does nothing and leaves tap mode; a
// tap after that opens it.
TEST_F(HomeControl, ATapWhileArmingIsIgnored) {
    launch();
    enterBook("playGame1", "game1", 100);
    tapControl();
    run->advance(500);
    EXPECT_EQ(control()->currentFrame(), 1);
    EXPECT_TRUE(returnToMenuOption2::TOUCHTODISPLAYTEXT);
    tapControl();
    EXPECT_TRUE(opened());
}

// With the home setting off the control is hidden and a tap on its place never reaches it.
TEST_F(HomeControl, HiddenWhenTheHomeSettingIsOff) {
    launch();
    globalSettings::b_showHomeButton = false;
    enterBook();
    EXPECT_FALSE(control()->visible());
    const rt::Point p = middle();
    EXPECT_NE(run->stage().touch().targetAt(p), control());
    tapControl();
    run->advance(500);
    EXPECT_EQ(control()->currentFrame(), 1);
    EXPECT_TRUE(returnToMenuOption2::TOUCHTODISPLAYTEXT);
}

// A double tap is two presses close together, however long the first touch was held: the
// gap from press to press decides.
TEST_F(HomeControl, DoubleTapsAreCountedFromPressToPress) {
    struct Case {
        double heldMs, pressToPressMs;
        bool returns;
    };
    const Case cases[] = {
        {30, 150, true},    // quick taps
        {250, 290, true},   // a long first touch, second press soon after its release
        {60, 420, false},   // released quickly, second press late
        {200, 360, false},  // released 160 ms before the second press, but pressed 360 ms apart
    };
    launch();
    enterBook();
    // Into double-tap mode: open once, let it close again.
    tapControl();
    ASSERT_TRUE(opened());
    run->advance(3000);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heldMs << " ms held, " << c.pressToPressMs << " ms press to press");
        if (run->label() != "game1") {
            ASSERT_TRUE(backOnTheMenu());
            run->advance(1000);
            enterBook();
        }
        const rt::Point p = middle();
        press(p);
        run->advance(c.heldMs);
        release(p);
        run->advance(c.pressToPressMs - c.heldMs);
        press(p);
        release(p);
        run->advance(framePeriod);
        EXPECT_EQ(run->label() != "game1", c.returns);
        run->advance(1000);
    }
}

// Its size and corner: an eighth of the display's shorter side, in the top-right corner
// where it was authored; on an iPad a fixed scale at (10, 10).
TEST_F(HomeControl, ItIsSizedAndPlacedForTheDisplay) {
    struct Case {
        int width, height;
        const char* device;
        double left, top, boxWidth;
    };
    const Case cases[] = {
        {480, 800, "", 420, 0, 60},
        {1536, 2048, "", 1344, 0, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        launch(c.width, c.height, c.device);
        enterBook();
        const rt::Rect box = control()->bounds(run->app().shared().get());
        EXPECT_NEAR(box.width, c.boxWidth, 0.5);
        EXPECT_NEAR(box.x, c.left, 0.5);
        EXPECT_NEAR(box.y, c.top, 0.5);
    }
    launch(768, 1024, "ipad");
    enterBook();
    EXPECT_NEAR(control()->scaleX(), 0.576, 1e-9);
    EXPECT_NEAR(control()->scaleY(), 0.576, 1e-9);
    EXPECT_NEAR(control()->x(), 10, 1e-9);
    EXPECT_NEAR(control()->y(), 10, 1e-9);
}

}  // namespace
}  // namespace app::test
