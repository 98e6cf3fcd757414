// The touch sparkle and a page's touch area on a small book drawn at twice the design size:
// the burst under the finger, its end and a press during it asking for a "ReadToMe" turn,
// the rest between bursts, the area's listening switches and what a press restarts.

#include "book/pageTurner.h"
#include "book/sceneController.h"
#include "book/screenTouch.h"
#include "book/sparkleTouch.h"
#include "book_controls_support.h"
#include "runtime/display/touch.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace app::test {
namespace {

constexpr std::uint32_t sparkleColour = 0xff00ff;

// Counts the turn requests; like the controller's turn, a request may put the sparkle to rest.
class Controller : public sparkleTouchController {
public:
    void gotoNextScreenReadMode() override {
        ++asked;
        if (auto s = resets.lock()) s->reset();
    }
    int asked = 0;
    std::weak_ptr<sparkleTouch> resets;
};

struct Drawn {
    int frame;
    double x, y;
    std::uint32_t underFinger;
};

class TouchSparkle : public BookControlsTest {
protected:
    TouchSparkle() {
        book = openBook();
        if (!book) return;
        // The main animation fitted to the display, as the shell fits it.
        book->setScaleX(2);
        book->setScaleY(2);
        sparkle = book->child<sparkleTouch>("thesparkle");
        area = std::dynamic_pointer_cast<screenTouch>(library->makeClip("touchArea"));
        if (!sparkle || !area) return;
        book->child<rt::Clip>("page")->addChild(area);
        sparkle->setScreenController(controller);
        area->setSparkle(sparkle);
        area->addEvent(true);
        frames(1);
        onDrawn = [this] { drawn.push_back({sparkle->currentFrame(), sparkle->x(), sparkle->y(), shownAt(301, 201)}); };
    }
    void press(int x, int y) {
        stage.queueTouch(1, {static_cast<double>(x), static_cast<double>(y)}, rt::TouchPhase::Press);
        stage.queueTouch(1, {static_cast<double>(x), static_cast<double>(y)}, rt::TouchPhase::Release);
    }
    void expectAtRest() const {
        EXPECT_EQ(sparkle->currentFrame(), 1);
        EXPECT_FALSE(sparkle->isPlaying());
        EXPECT_DOUBLE_EQ(sparkle->x(), sparkleTouch::restX);
    }

    std::shared_ptr<rt::Clip> book;
    std::shared_ptr<sparkleTouch> sparkle;
    std::shared_ptr<screenTouch> area;
    std::shared_ptr<Controller> controller = std::make_shared<Controller>();
    std::vector<Drawn> drawn;
};

TEST_F(TouchSparkle, APressBurstsUnderTheFingerAndTheEndOfTheBurstAsksForOneTurn) {
    ASSERT_TRUE(sparkle && area);
    expectAtRest();
    press(301, 201);
    frames(1);
    // The press's frame draws the burst's first frame, at the finger in the book's units.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().frame, 2);
    EXPECT_DOUBLE_EQ(drawn.front().x, 150.5);
    EXPECT_DOUBLE_EQ(drawn.front().y, 100.5);
    EXPECT_EQ(drawn.front().underFinger, sparkleColour);
    EXPECT_EQ(controller->asked, 0);

    frames(12);
    EXPECT_EQ(sparkle->currentFrame(), 14);
    EXPECT_EQ(controller->asked, 0);
    frames(1);
    EXPECT_EQ(controller->asked, 1);
    expectAtRest();
    EXPECT_NE(shownAt(301, 201), sparkleColour);
    frames(48);
    EXPECT_EQ(controller->asked, 1);
    expectAtRest();
}

// The second press lands on the burst itself: the sparkle takes no touches, so the page's
// area hears it. The request comes at once; the burst then plays again under the finger,
// even though the request put the sparkle to rest.
TEST_F(TouchSparkle, APressDuringABurstAsksAtOnceAndTheBurstPlaysAgainUnderTheFinger) {
    ASSERT_TRUE(sparkle && area);
    controller->resets = sparkle;
    press(301, 201);
    frames(6);
    drawn.clear();
    press(301, 201);
    frames(1);
    EXPECT_EQ(controller->asked, 1);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back().frame, 2);
    EXPECT_DOUBLE_EQ(drawn.back().x, 150.5);
    EXPECT_EQ(drawn.back().underFinger, sparkleColour);
    frames(14);
    EXPECT_EQ(controller->asked, 2);
    expectAtRest();
}

TEST_F(TouchSparkle, TheAreaHearsPressesOnlyWhileSwitchedOnAndNotPaused) {
    ASSERT_TRUE(sparkle && area);
    struct Step {
        const char* what;
        std::function<void(screenTouch&)> act;
        bool bursts;
    };
    const Step steps[] = {
        {"on", [](screenTouch& a) { a.addEvent(true); }, true},
        {"paused", [](screenTouch& a) { a.pause(true); }, false},
        {"resumed", [](screenTouch& a) { a.pause(false); }, true},
        {"switched on twice", [](screenTouch& a) { a.addEvent(true); }, true},
        {"off", [](screenTouch& a) { a.addEvent(false); }, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*area);
        const int before = controller->asked;
        press(301, 201);
        frames(1);
        EXPECT_EQ(sparkle->currentFrame(), s.bursts ? 2 : 1);
        frames(20);
        EXPECT_EQ(controller->asked, before + (s.bursts ? 1 : 0));  // one burst, one request
    }
}

TEST_F(TouchSparkle, ResetAndDestroyPutTheSparkleToRestAndDestroyEndsItsTies) {
    ASSERT_TRUE(sparkle && area);
    press(301, 201);
    frames(4);
    area->reset();
    expectAtRest();
    frames(20);
    EXPECT_EQ(controller->asked, 0);

    press(301, 201);
    frames(4);
    area->destroy();
    expectAtRest();
    EXPECT_FALSE(area->listening());
    // The sparkle forgot its controller: a burst played by hand ends without a request.
    sparkle->touch(100, 100);
    frames(20);
    EXPECT_EQ(controller->asked, 0);
    press(301, 201);
    frames(2);
    expectAtRest();
}

TEST_F(TouchSparkle, APressRestartsTheTitleTimeoutAndTheIdleWait) {
    ASSERT_TRUE(sparkle && area);
    globalSettings::bookToPlay = "game1";
    globalSettings::b_NarratorOn = true;
    globalSettings::b_autoPlay_ReadMode = false;
    sceneController::thetitleTimeout = std::make_unique<titleTimeout>();
    sceneController::theidleSounds = std::make_unique<idleSounds>();
    titleTimeout::b_timeout = true;  // expired: only a touch clears it
    press(301, 201);
    frames(1);
    EXPECT_FALSE(titleTimeout::b_timeout);
    EXPECT_TRUE(sceneController::thetitleTimeout->pending());

    sceneController::theidleSounds->startTimer();
    const double wait = sceneController::theidleSounds->waitMs();
    driver.advance(wait - 1000);
    press(301, 201);
    frames(1);
    // The wait started again at the press, so it is still pending past its first due time.
    driver.advance(2000);
    EXPECT_TRUE(sceneController::theidleSounds->pending());
    driver.advance(wait);
    EXPECT_FALSE(sceneController::theidleSounds->pending());
}

// The controller's part in small: the end of a burst puts the sparkle to rest and turns. The
// turn starts inside the burst's frame script, and its first frame is drawn in that frame.
TEST_F(TouchSparkle, ATurnAskedForAtTheEndOfABurstDrawsEveryFrameOfTheTurn) {
    ASSERT_TRUE(sparkle && area);
    auto turner = book->child<pageTurner>("mcTurnandroid");
    ASSERT_TRUE(turner);
    turner->setscene(book);
    class Turning : public sparkleTouchController {
    public:
        void gotoNextScreenReadMode() override {
            if (auto s = sparkle.lock()) s->reset();
            if (auto t = turner.lock()) t->turnPage(pageTurner::forward, 1, "2");
        }
        std::weak_ptr<sparkleTouch> sparkle;
        std::weak_ptr<pageTurner> turner;
    };
    auto turning = std::make_shared<Turning>();
    turning->sparkle = sparkle;
    turning->turner = turner;
    sparkle->setScreenController(turning);
    std::vector<int> turnFrames;
    onDrawn = [&] {
        if (turner->visible()) turnFrames.push_back(turner->currentFrame());
    };
    press(301, 201);
    frames(40);
    EXPECT_EQ(turnFrames, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(book->currentFrame(), 2);
    expectAtRest();
}

}  // namespace
}  // namespace app::test
