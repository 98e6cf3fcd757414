// The touch scroller's rules over touch traces driven through the stage: the content
// follows the finger in the frame of the touch, glides after a flick, springs back from
// past either end, shows its bar while it moves, hands tapped links on, and takes no
// touches when its text fits.

#include <algorithm>
#include <cmath>

#include "appbase/appServices.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/pixel_image.h"
#include "scroller_fixture.h"

namespace app::test {
namespace {

TEST_F(ScrollerTest, TheContentFollowsTheFingerInTheFrameOfTheTouch) {
    make(longText());
    std::vector<double> drawn;  // the content's place each time a frame is drawn
    stage.setRenderer([&](rt::Stage&) { drawn.push_back(contentY()); });
    press(150);
    for (double y : {140.0, 110.0, 60.0, 61.0}) {
        drawn.clear();
        moveTo(y);
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ(drawn.front(), y - 150) << "the frame of the move shows the content moved by the finger's travel";
    }
    // The thumb follows: the scrolled distance over the whole range, along the track.
    const scrollbar& bar = *scroller->theScrollBar;
    EXPECT_DOUBLE_EQ(bar.scrollThumb->y(), 89 / scroller->maxScroll * (200 - 40));
    stage.setRenderer({});
}

// Traces that end at rest: where the content comes to lie, and which tap areas show.
TEST_F(ScrollerTest, ReleasedContentComesToRestWhereItsRulesSay) {
    struct Case {
        const char* what;
        std::vector<double> drag;  // press, moves; the release at the last point
        double heldAt;             // where the finger holds the content before the release (nan: an end)
        const char* rest;          // "here", "start", "end"
        bool atEndAreas;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"a drag that stops before the release stays put", {150, 120, 90, 90}, -60, "here", false},
        {"a pull down past the start springs back to it", {50, 110, 150, 150}, 100, "start", false},
        {"a pull past the start is held at 100 px", {50, 120, 190, 190}, 100, "start", false},
        {"a pull up past the end springs back to it", {190, 10, 10}, nan, "end", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        make(longText());
        const double end = windowHeight - contentHeight();
        if (std::string(c.rest) == "end") {
            // Start near the end, then pull 60 px past it.
            scroller->scrollArea->setY(end + 120);
        }
        const double start = contentY();
        for (std::size_t i = 0; i < c.drag.size(); ++i) i == 0 ? press(c.drag[i]) : moveTo(c.drag[i]);
        if (!std::isnan(c.heldAt)) EXPECT_EQ(contentY(), start + c.heldAt);
        else EXPECT_LT(contentY(), end);
        release(c.drag.back());
        const std::vector<double> ys = framesUntilRest();
        const double expected = std::string(c.rest) == "start" ? 0
                                : std::string(c.rest) == "end" ? end
                                                               : start + c.heldAt;
        EXPECT_EQ(contentY(), expected) << "ends exactly there";
        // A spring-back closes a third of the gap each frame and lands with no visible jump.
        if (std::string(c.rest) != "here") {
            ASSERT_GE(ys.size(), 4u);
            const double gap0 = expected - ys[0], gap1 = expected - ys[1];
            EXPECT_NEAR(gap1, gap0 * 2 / 3, 1e-9);
            EXPECT_LT(std::abs(ys[ys.size() - 1] - ys[ys.size() - 2]), 1.0);
            EXPECT_LT(ys.size(), 40u);
        }
        EXPECT_EQ(shown("item1"), !c.atEndAreas);
        EXPECT_EQ(shown("item2"), c.atEndAreas);
        EXPECT_EQ(shown("item3"), c.atEndAreas);
        frames(6);
        EXPECT_EQ(barAlpha(), 0) << "the bar has faded out";
        scroller.reset();
        stage.root()->removeChildren();
    }
}

TEST_F(ScrollerTest, AFlickGlidesWithFallingSpeedAndStops) {
    make(longText());
    press(180);
    moveTo(170);
    moveTo(100);  // 70 px in a frame: the glide starts at 14 px a frame
    const double released = contentY();
    release(100);
    std::vector<double> ys = framesUntilRest();
    ys.insert(ys.begin(), released);
    ASSERT_GE(ys.size(), 5u);
    EXPECT_DOUBLE_EQ(ys[0] - ys[1], 14) << "the first step, in the frame of the release";
    for (std::size_t i = 2; i < ys.size(); ++i)
        EXPECT_NEAR(ys[i - 1] - ys[i], (ys[i - 2] - ys[i - 1]) * 0.9, 1e-9) << "a tenth less each frame, frame " << i;
    EXPECT_LE(released - contentY(), 140);
    EXPECT_GT(released - contentY(), 100);
    EXPECT_LT(ys[ys.size() - 2] - ys.back(), 2.0) << "it stops once a step is under 2 px";
    frames(6);
    EXPECT_EQ(barAlpha(), 0);
}

TEST_F(ScrollerTest, AFlingIntoTheEndIsBrakedAndSpringsBackOntoIt) {
    make(longText());
    const double end = windowHeight - contentHeight();
    scroller->scrollArea->setY(end + 30);
    press(180);
    moveTo(170);
    moveTo(150);
    release(150);
    const std::vector<double> ys = framesUntilRest();
    const double furthest = *std::min_element(ys.begin(), ys.end());
    EXPECT_LT(furthest, end) << "it runs past the end";
    EXPECT_GT(furthest, end - 20) << "and is braked there, a little over a frame's step past it";
    EXPECT_EQ(contentY(), end);
}

TEST_F(ScrollerTest, TheBarShowsWhileTheFingerIsDownAndFadesAfterTheMotion) {
    make(longText());
    EXPECT_TRUE(scroller->theScrollBar->theMC->visible());
    scroller->scrollArea->setY(-100);
    press(100);
    frames(6);  // over 0.2 s with the finger still down
    EXPECT_EQ(barAlpha(), 1);
    moveTo(100);  // no travel, no speed
    release(100);
    frames(2);
    const double fading = barAlpha();
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, 1);
    frames(4);
    EXPECT_EQ(barAlpha(), 0);
    // A tap on content lying on its start ends the motion too: the bar does not stay.
    scroller->scrollArea->setY(0);
    press(100);
    release(100);
    frames(8);
    EXPECT_EQ(scroller->bounceDirection, scrollerIphone::rest);
    EXPECT_EQ(barAlpha(), 0);
}

TEST_F(ScrollerTest, APressOnAGlidingPageStopsItWhereItIs) {
    make(longText());
    press(180);
    moveTo(160);
    moveTo(140);
    release(140);
    frames(2);
    const double gliding = contentY();
    press(100);
    const double caught = contentY();
    EXPECT_EQ(caught, gliding) << "the press lands before the frame's motion step";
    frames(10);
    EXPECT_EQ(contentY(), caught);
    release(100);
    frames(10);
    EXPECT_EQ(contentY(), caught);
}

TEST_F(ScrollerTest, ShortTextTakesNoPressesAndShowsNoBar) {
    make("<p>Short.</p>");
    EXPECT_LE(scroller->maxScroll, 0);
    EXPECT_FALSE(scroller->theScrollBar->theMC->visible());
    press(20, 275);  // on "item1"
    moveTo(120, 275);
    EXPECT_EQ(contentY(), 0);
    release(120, 275);
    frames(3);
    EXPECT_EQ(contentY(), 0);
    EXPECT_EQ(display->idNum, 1) << "the version display heard nothing";
}

TEST_F(ScrollerTest, APictureAfterTheTextGrowsTheScrollRange) {
    make(longText());
    auto bg = scroller->scrollArea->childByName("bkgrndScroll");
    const double bgBefore = bg->height(), maxBefore = scroller->maxScroll;
    auto picture = std::make_shared<rt::Bitmap>(rt::PixelImage::make(100, 50));
    scroller->addImage(picture);
    // Scaled to the background's width less 30 px (over the picture's width plus 2).
    const double scale = (300.0 - 30) / 102;
    EXPECT_DOUBLE_EQ(picture->scaleX(), scale);
    EXPECT_DOUBLE_EQ(bg->height(), bgBefore + 50 * scale);
    EXPECT_DOUBLE_EQ(scroller->maxScroll, maxBefore + 50 * scale);
    // The new end is reachable and springs back as the old one did.
    scroller->scrollArea->setY(-scroller->maxScroll + 50);
    press(190);
    moveTo(100);
    moveTo(100);
    release(100);
    framesUntilRest();
    EXPECT_DOUBLE_EQ(contentY(), -scroller->maxScroll);
    // A new text drops the picture.
    scroller->setText(longText());
    EXPECT_EQ(scroller->theImageContainer->numChildren(), 0);
}

TEST_F(ScrollerTest, ATapOnALinkReportsItAndADragFromItDoesNot) {
    make("<p><a href=\"https://example.org/tips\">Read more about reading together</a></p>" + longText());
    const rt::Point onLink = scroller->theTxt->localToGlobal({40, 9});
    const rt::Point inScroller{onLink.x - origin.x, onLink.y - origin.y};
    press(inScroller.y, inScroller.x);
    release(inScroller.y, inScroller.x);
    EXPECT_TRUE(logged("clickhttps://example.org/tips"));
    rt::Log::instance().clearMemory();
    frames(10);
    // A drag down from the link and back up, the content moving with the finger: the
    // release lands on the link again, yet the drag reports nothing.
    press(inScroller.y, inScroller.x);
    moveTo(inScroller.y + 40, inScroller.x);
    moveTo(inScroller.y, inScroller.x);
    release(inScroller.y, inScroller.x);
    EXPECT_FALSE(logged("click"));
}

TEST_F(ScrollerTest, OnAnIpadTheWholeTextIsSize10) {
    const std::string html = "<p><font size=\"30\">Big</font> and <font size=\"+8\">bigger</font> words</p>";
    auto heightOf = [&](bool ipad) {
        appServices::b_isIPAD = ipad;
        make(html);
        return scroller->theTxt->height();
    };
    const double onPhone = heightOf(false);
    const double onIpad = heightOf(true);
    // The same words in plain size 10.
    rt::TextBox plain;
    plain.setBoxSize(280, 20);
    plain.setMultiline(true);
    plain.setWordWrap(true);
    rt::TextFormat f;
    f.size = 10;
    plain.setFormat(f);
    plain.setAutoSize(rt::AutoSize::Left);
    plain.setHtmlText("<p>Big and bigger words</p>");
    EXPECT_EQ(onIpad, plain.height());
    EXPECT_GT(onPhone, onIpad);
}

TEST_F(ScrollerTest, DestroyedWhileMovingItLeavesNothingRunning) {
    make(longText());
    press(180);
    moveTo(150);
    release(150);
    frames(1);
    ASSERT_NE(scroller->bounceDirection, scrollerIphone::rest);
    const double y = contentY();
    auto area = scroller->scrollArea;
    scroller.reset();
    frames(20);
    EXPECT_EQ(area->y(), y) << "no motion step runs";
    // A drag held when it goes ends with it.
    make(longText());
    press(100);
    area = scroller->scrollArea;
    scroller.reset();
    moveTo(50);
    release(50);
    EXPECT_EQ(area->y(), 0);
}

}  // namespace
}  // namespace app::test
