// The page arrows: what their first showing of frame 1 does to the touch area and the
// fitting, on an iPad and elsewhere, and taps taken on either frame.

#include "appbase/appServices.h"
#include "book/pageTurnArrow.h"
#include "book_controls_support.h"
#include "runtime/display/listener_handle.h"
#include "runtime/display/touch.h"

namespace app::test {
namespace {

class PageArrows : public BookControlsTest {};

TEST_F(PageArrows, TheFirstShowingStopsFitsAndRaisesTheTouchArea) {
    struct Case {
        bool ipad;
        const char* name;
        double hitX;
    };
    const Case cases[] = {
        {false, "butLeft", -8},
        {false, "butRight", -8},
        {true, "butLeft", -30},
        {true, "butRight", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ipad ? " on an iPad" : ""));
        appServices::b_isIPAD = c.ipad;
        auto holder = openBook("arrows");
        ASSERT_TRUE(holder);
        auto arrow = holder->child<pageTurnArrow>(c.name);
        ASSERT_TRUE(arrow);
        auto hitarea = arrow->childByName("hitarea");
        ASSERT_TRUE(hitarea);
        frames(3);
        EXPECT_EQ(arrow->currentFrame(), 1);
        EXPECT_FALSE(arrow->isPlaying());
        EXPECT_DOUBLE_EQ(hitarea->x(), c.hitX);
        EXPECT_DOUBLE_EQ(hitarea->y(), -28);
        EXPECT_DOUBLE_EQ(arrow->scaleX(), 2);  // fitted: the display is twice the design page
        // Shown again, frame 1 does not raise the touch area a second time.
        arrow->gotoAndStop(2);
        arrow->gotoAndStop(1);
        EXPECT_DOUBLE_EQ(hitarea->y(), -28);
        holder->removeFromParent();
    }
}

TEST_F(PageArrows, TapsAreTakenOnEitherFrame) {
    auto holder = openBook("arrows");
    ASSERT_TRUE(holder);
    auto arrow = holder->child<pageTurnArrow>("butRight");
    ASSERT_TRUE(arrow);
    int taps = 0;
    auto listener = rt::ListenerHandle::listen(arrow, "touchTap", [&](rt::Event&) { ++taps; });
    for (int frame : {1, 2}) {
        SCOPED_TRACE(frame);
        arrow->gotoAndStop(frame);
        frames(1);
        const rt::Point at = arrow->childByName("hitarea")->localToGlobal({32, 32});
        stage.queueTouch(1, at, rt::TouchPhase::Press);
        stage.queueTouch(1, at, rt::TouchPhase::Release);
        frames(1);
        EXPECT_EQ(taps, frame);
    }
}

}  // namespace
}  // namespace app::test
