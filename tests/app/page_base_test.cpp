// The page base on the fixture book: narration first, then the page's picture animation;
// what coming to rest sets up in each reading mode; hotspot animations; "restart"; the
// cover; pausing and resuming.

#include <gtest/gtest.h>

#include "book/hotSpot.h"
#include "book_fixture.h"

namespace app::test {
namespace {

class PageBase : public BookTest {};

// With narration on the page stands still until its narration clip ends; with it off the
// page's text stands on frame 1 (shown, silent) and the intro plays at once.
TEST_F(PageBase, NarrationComesBeforeThePicture) {
    for (const bool narrated : {true, false}) {
        SCOPED_TRACE(narrated ? "narration on" : "narration off");
        globalSettings::b_NarratorOn = narrated;
        open();
        auto text = onBook("readToMe_Text");
        ASSERT_TRUE(text && page());
        EXPECT_TRUE(text->visible());
        frames(2);
        if (narrated) {
            EXPECT_TRUE(text->isPlaying());
            EXPECT_EQ(page()->currentFrame(), 1);
            EXPECT_TRUE(page()->isPlayingNar);
            EXPECT_FALSE(page()->b_reachActivityEnd);
            frames(3);  // the narration's last frame
            EXPECT_EQ(text->currentFrame(), 6);
            EXPECT_TRUE(page()->b_reachActivityEnd);
        } else {
            EXPECT_EQ(text->currentFrame(), 1);
            EXPECT_FALSE(text->isPlaying());
        }
        ASSERT_TRUE(untilAtRest());
        EXPECT_EQ(page()->currentFrame(), fixturePage::restingFrame);
        EXPECT_FALSE(page()->isPlaying());
        EXPECT_TRUE(page()->b_reachActivityEnd);
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
    }
}

// Pausing stops the narration and the page where they stand and hides the hotspots;
// resuming plays the narration on from there. A narration that has finished is not played
// again: the page plays on.
TEST_F(PageBase, ResumingPlaysOnAndNeverReplaysAFinishedNarration) {
    open();
    auto text = onBook("readToMe_Text");
    frames(2);
    const int narrationAt = text->currentFrame();
    page()->pause(true);
    frames(3);
    EXPECT_EQ(text->currentFrame(), narrationAt);
    EXPECT_FALSE(onPage("hotspot_1")->visible());
    EXPECT_FALSE(std::dynamic_pointer_cast<screenTouch>(onPage("touchScreenObj"))->listening());
    page()->pause(false);
    EXPECT_TRUE(onPage("hotspot_1")->visible());
    EXPECT_TRUE(std::dynamic_pointer_cast<screenTouch>(onPage("touchScreenObj"))->listening());
    frames(4);
    EXPECT_EQ(text->currentFrame(), 6);

    // Paused in the middle of the intro, after the narration.
    page()->pause(true);
    const int pageAt = page()->currentFrame();
    ASSERT_LT(pageAt, fixturePage::restingFrame);
    frames(3);
    EXPECT_EQ(page()->currentFrame(), pageAt);
    page()->pause(false);
    EXPECT_EQ(text->currentFrame(), 6);
    EXPECT_FALSE(text->isPlaying());
    EXPECT_FALSE(page()->isPlayingNar);
    EXPECT_TRUE(untilAtRest(5));
}

struct RestCase {
    const char* mode;
    bool narrated;
    bool hotspotsOn;
    bool restartOn;
};

// Coming to rest sets up the hotspots in "PlayToMe" only, and "restart" only with narration.
TEST_F(PageBase, ComingToRestSetsUpTheHotspotsOfTheMode) {
    const RestCase cases[] = {
        {"ReadToMe", true, false, false},
        {"PlayToMe", true, true, true},
        {"PlayToMe", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.narrated ? " narrated" : " silent"));
        globalSettings::MODE = c.mode;
        globalSettings::b_NarratorOn = c.narrated;
        open();
        ASSERT_TRUE(untilAtRest());
        for (const char* name : {"hotspot_1", "hotspot_2"}) {
            EXPECT_EQ(onPage(name)->visible(), c.hotspotsOn) << name;
            EXPECT_EQ(onPage(name)->touchEnabled(), c.hotspotsOn) << name;
        }
        EXPECT_EQ(onPage("restart")->visible(), c.restartOn);
        EXPECT_EQ(onPage("restart")->touchEnabled(), c.restartOn);
        EXPECT_EQ(page()->lstHotSpots.size(), (c.hotspotsOn ? 2u : 0u) + (c.restartOn ? 1u : 0u));
        EXPECT_FALSE(onPage("ambient_1")->touchEnabled());
        // The prompts and the time-out wait for the child.
        EXPECT_EQ(sceneController::theidleSounds->pending(), c.narrated);
        EXPECT_TRUE(sceneController::thetitleTimeout->pending());
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
    }
}

// In auto-play a page at rest arms the automatic turn and nothing else; after the title
// time-out has fired it arms nothing.
TEST_F(PageBase, AutoPlayArmsTheTurnInsteadOfTheHotspots) {
    globalSettings::b_autoPlay_ReadMode = true;
    globalSettings::MODE = "PlayToMe";
    for (const bool expired : {false, true}) {
        SCOPED_TRACE(expired ? "title time-out fired" : "no time-out");
        open();
        titleTimeout::b_timeout = expired;
        ASSERT_TRUE(untilAtRest());
        EXPECT_EQ(controller->autoTurnPending(), !expired);
        EXPECT_TRUE(page()->lstHotSpots.empty());
        EXPECT_FALSE(sceneController::theidleSounds->pending());
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
        titleTimeout::b_timeout = false;
    }
}

// Coming to rest with the cover closed pauses the page and stops the prompts, in every
// mode; the song does not start while the cover is closed in auto-play.
TEST_F(PageBase, ComingToRestWithTheCoverClosedHandsOver) {
    for (const bool autoPlay : {false, true}) {
        SCOPED_TRACE(autoPlay ? "auto-play" : "read");
        globalSettings::b_autoPlay_ReadMode = autoPlay;
        open();
        closeAnimations::isClosed = true;
        ASSERT_TRUE(untilAtRest());
        EXPECT_FALSE(controller->autoTurnPending());
        EXPECT_FALSE(sceneController::theidleSounds->pending());
        EXPECT_FALSE(std::dynamic_pointer_cast<screenTouch>(onPage("touchScreenObj"))->listening());
        EXPECT_FALSE(onPage("hotspot_1")->visible());
        EXPECT_TRUE(page()->lstHotSpots.empty());
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
        closeAnimations::isClosed = false;
    }

    // The song page's song with the cover closed.
    globalSettings::b_autoPlay_ReadMode = true;
    open();
    book->gotoAndStop(2);
    closeAnimations::isClosed = true;
    page()->textController(true);
    EXPECT_FALSE(onBook("theSong")->isPlaying());
    closeAnimations::isClosed = false;
    page()->textController(true);
    EXPECT_TRUE(onBook("theSong")->isPlaying());
}

// A touch on a second hotspot while the first one's animation runs starts the second
// animation at once and gives the first its touches back.
TEST_F(PageBase, ASecondHotspotCutsTheFirstShort) {
    globalSettings::MODE = "PlayToMe";
    open();
    ASSERT_TRUE(untilAtRest());
    tapOn("hotspot_1");
    EXPECT_EQ(page()->currentLabel(), "hotspot_1");
    EXPECT_FALSE(onPage("hotspot_1")->touchEnabled());
    EXPECT_FALSE(sceneController::thetitleTimeout->pending());
    tapOn("hotspot_2");
    EXPECT_EQ(page()->currentLabel(), "hotspot_2");
    EXPECT_TRUE(onPage("hotspot_1")->touchEnabled());
    EXPECT_FALSE(onPage("hotspot_2")->touchEnabled());
    // Its last frame ends it on "activity", the hotspot touchable again, the timers on.
    frames(4);
    EXPECT_EQ(page()->currentLabel(), "activity");
    EXPECT_TRUE(onPage("hotspot_2")->touchEnabled());
    EXPECT_TRUE(sceneController::thetitleTimeout->pending());
}

// "restart" replays the narration from frame 2 and keeps the hotspots off until the
// narration has finished; the picture does not replay.
TEST_F(PageBase, RestartReplaysTheNarrationWithTheHotspotsOff) {
    globalSettings::MODE = "PlayToMe";
    open();
    ASSERT_TRUE(untilAtRest());
    auto text = onBook("playToMe_Text");
    ASSERT_EQ(text->currentFrame(), 6);
    tapOn("restart");
    frames(1);
    EXPECT_TRUE(text->isPlaying());
    EXPECT_LT(text->currentFrame(), 6);
    EXPECT_FALSE(onPage("hotspot_1")->touchEnabled());
    EXPECT_FALSE(sceneController::theidleSounds->pending());
    tapOn("hotspot_1");
    EXPECT_EQ(page()->currentLabel(), "activity");
    frames(6);
    EXPECT_EQ(text->currentFrame(), 6);
    EXPECT_EQ(page()->currentLabel(), "activity");
    EXPECT_TRUE(onPage("hotspot_1")->touchEnabled());
    tapOn("hotspot_1");
    EXPECT_EQ(page()->currentLabel(), "hotspot_1");
}

// The cover: the closed-cover frame (the page paused unless in auto-play), and in
// auto-play the opening sparkles at the screen position 160, 240 (80, 120 of the book drawn
// at twice its size).
TEST_F(PageBase, CoverScreens) {
    open();
    ASSERT_TRUE(untilAtRest());
    page()->gotoCloseScreen();
    EXPECT_EQ(page()->currentLabel(), "activityClose");
    EXPECT_FALSE(std::dynamic_pointer_cast<screenTouch>(onPage("touchScreenObj"))->listening());

    globalSettings::b_autoPlay_ReadMode = true;
    auto sparkle = book->child<sparkleTouch>("thesparkle");
    page()->openOperation();
    EXPECT_TRUE(sparkle->isPlaying());
    EXPECT_DOUBLE_EQ(sparkle->x(), 80);
    EXPECT_DOUBLE_EQ(sparkle->y(), 120);
    page()->closeOperation();
    EXPECT_EQ(sparkle->currentFrame(), 1);
}

// The diagnostic painter: only with b_showHotSpots, once, over the two hotspots and
// "restart", taking no touches (the hotspots under it still do).
TEST_F(PageBase, TheHotSpotPainterCoversTheHotspotsWhenAskedFor) {
    globalSettings::MODE = "PlayToMe";
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not asked for");
        globalSettings::b_showHotSpots = shown;
        open();
        ASSERT_TRUE(untilAtRest());
        page()->setupAnimationsAndAmbients();
        int painters = 0;
        std::shared_ptr<rt::Clip> painter;
        for (int i = 0; i < page()->numChildren(); ++i)
            if (page()->childAt(i)->name() == "mchotSpotPainter") {
                ++painters;
                painter = std::dynamic_pointer_cast<rt::Clip>(page()->childAt(i));
            }
        EXPECT_EQ(painters, shown ? 1 : 0);
        if (painter) {
            EXPECT_DOUBLE_EQ(painter->alpha(), 0.3);
            const auto box = painter->bounds(page().get());
            const auto first = onPage("hotspot_1")->bounds(page().get());
            const auto restart = onPage("restart")->bounds(page().get());
            EXPECT_DOUBLE_EQ(box.x, first.x);
            EXPECT_DOUBLE_EQ(box.y, first.y);
            EXPECT_DOUBLE_EQ(box.y + box.height, restart.y + restart.height);
            tapOn("hotspot_1");
            EXPECT_EQ(page()->currentLabel(), "hotspot_1");
        }
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
    }
}

// destroy puts everything back: the side clips and ambients to frame 1, the hotspots off
// and dropped, the touch area deaf, the page on frame 1.
TEST_F(PageBase, DestroyLeavesNothingListening) {
    globalSettings::MODE = "PlayToMe";
    open();
    ASSERT_TRUE(untilAtRest());
    tapOn("hotspot_1");
    auto p = page();
    std::weak_ptr<hotSpot> spot = p->lstHotSpots.front();
    p->destroy();
    EXPECT_TRUE(spot.expired());
    EXPECT_EQ(p->currentFrame(), 1);
    EXPECT_EQ(onBook("playToMe_Text")->currentFrame(), 1);
    EXPECT_FALSE(std::dynamic_pointer_cast<screenTouch>(p->child<rt::Clip>("touchScreenObj"))->listening());
    EXPECT_FALSE(p->child<rt::Clip>("hotspot_1")->touchEnabled());
    tapOn("hotspot_1");
    EXPECT_EQ(p->currentFrame(), 1);
}

}  // namespace
}  // namespace app::test
