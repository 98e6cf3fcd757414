// The swipe detector on the small book: the threshold from the display's width, the
// direction of the request, gestures of two fingers, and its listening switched off and on.

#include <string>

#include "book/swipeEvent.h"
#include "book_controls_support.h"
#include "runtime/display/touch.h"

namespace app::test {
namespace {

class Requests : public swipeEventTarget {
public:
    void clickedLeft() override { heard += "L"; }
    void clickedRight() override { heard += "R"; }
    std::string heard;
};

class Swipes : public BookControlsTest {
protected:
    Swipes() {
        book = openBook();
        if (!book) return;
        book->setScaleX(2);
        book->setScaleY(2);
    }
    void swipe(int fromX, int toX, int id = 1) {
        stage.queueTouch(id, {static_cast<double>(fromX), 500}, rt::TouchPhase::Press);
        stage.queueTouch(id, {static_cast<double>(toX), 520}, rt::TouchPhase::Release);
        frames(1);
    }

    std::shared_ptr<rt::Clip> book;
    std::shared_ptr<Requests> controller = std::make_shared<Requests>();
};

TEST_F(Swipes, OnlyAHorizontalMovePastTheThresholdAsksForAPageAndItsDirectionChoosesWhich) {
    ASSERT_TRUE(book);
    struct Case {
        double displayWidth;
        int threshold;
        int fromX, toX;
        const char* heard;
    };
    const Case cases[] = {
        {768, 120, 200, 320, ""},   // exactly the threshold
        {768, 120, 200, 321, "L"},  // one more, to the right: the previous page
        {768, 120, 400, 279, "R"},  // to the left: the next page
        {768, 120, 400, 280, ""},  {640, 100, 100, 201, "L"}, {640, 100, 100, 200, ""},
        {1536, 240, 50, 291, "L"}, {480, 75, 300, 224, "R"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + ": " + std::to_string(c.fromX) + " to " + std::to_string(c.toX));
        resizeForAndroid::stageWidth = c.displayWidth;
        swipeEvent detector(book);
        detector.setMain(controller);
        EXPECT_EQ(swipeEvent::MAXSWIPEDIST, c.threshold);
        detector.disableEnable(false);
        controller->heard.clear();
        swipe(c.fromX, c.toX);
        EXPECT_EQ(controller->heard, c.heard);
        EXPECT_EQ(detector.inumTouches, 0);
    }
}

TEST_F(Swipes, AGestureOfTwoFingersNeverTurnsAndTheCountIsBackAtZero) {
    ASSERT_TRUE(book);
    swipeEvent detector(book);
    detector.setMain(controller);
    detector.disableEnable(false);
    stage.queueTouch(1, {100, 500}, rt::TouchPhase::Press);
    stage.queueTouch(2, {150, 500}, rt::TouchPhase::Press);
    frames(1);
    EXPECT_EQ(detector.inumTouches, 2);
    stage.queueTouch(1, {500, 500}, rt::TouchPhase::Release);
    stage.queueTouch(2, {550, 500}, rt::TouchPhase::Release);
    frames(1);
    EXPECT_EQ(controller->heard, "");
    EXPECT_EQ(detector.inumTouches, 0);
    // The next one-finger swipe counts again.
    swipe(100, 500);
    EXPECT_EQ(controller->heard, "L");
}

TEST_F(Swipes, SwitchedOffOrDestroyedTheDetectorHearsNothing) {
    ASSERT_TRUE(book);
    swipeEvent detector(book);
    detector.setMain(controller);
    swipe(100, 500);
    EXPECT_EQ(controller->heard, "");  // off until switched on
    detector.disableEnable(false);
    swipe(100, 500);
    detector.disableEnable(true);
    swipe(100, 500);
    detector.disableEnable(false);
    swipe(500, 100);
    detector.destroy();
    swipe(500, 100);
    EXPECT_EQ(controller->heard, "LR");
    EXPECT_FALSE(detector.listening());
    {
        // A detector that goes while listening leaves no listener on the main animation.
        swipeEvent gone(book);
        gone.setMain(controller);
        gone.disableEnable(false);
    }
    swipe(100, 500);
    EXPECT_EQ(controller->heard, "LR");
}

}  // namespace
}  // namespace app::test
