// The scene controller on the fixture book (three pages; the second is the song page that
// moves on by itself): turns by touch, arrows, the automatic turn and the cover; requests
// dropped during a turn; the end of the book and the title page's return; suspending; and
// leaving the book at any moment.

#include <gtest/gtest.h>

#include "book_fixture.h"

namespace app::test {
namespace {

class SceneController : public BookTest {
protected:
    // Reads on until the book stands on page `k` with no turn running.
    bool reachPage(int k, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            if (controller->iframeAt == k && !pageTurner::isthePageAnimating && book->currentFrame() == k) return true;
            if (page() && page()->atRest() && controller->iframeAt < k) controller->clickedRight();
            frames(1);
        }
        return false;
    }
};

// In "ReadToMe" a touch turns the page only once the narration has finished; the turn
// moves the main animation to the next page, which becomes current and narrates.
TEST_F(SceneController, AReadToMeTouchTurnsOnceTheNarrationHasFinished) {
    open();
    frames(2);
    controller->gotoNextScreenReadMode();
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    EXPECT_EQ(controller->iframeAt, 1);

    ASSERT_TRUE(untilAtRest());
    tap(160, 300);
    frames(sparkleTouch::burstEndFrame);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    EXPECT_EQ(controller->iframeAt, 2);
    EXPECT_FALSE(sceneController::theidleSounds->pending());
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(book->currentFrame(), 2);
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->name(), "game1_sceneAnim2");
    EXPECT_TRUE(onBook("readToMe_Text")->isPlaying());
    EXPECT_FALSE(sceneController::b_isOnEndPage);
}

// Without narration the page reached by a turn plays its intro at once and comes to rest.
TEST_F(SceneController, WithoutNarrationTheNextPagePlaysAtOnce) {
    globalSettings::b_NarratorOn = false;
    open();
    ASSERT_TRUE(untilAtRest());
    controller->clickedRight();
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(page()->name(), "game1_sceneAnim2");
    EXPECT_EQ(onBook("readToMe_Text")->currentFrame(), 1);
    // The song page comes to rest and moves on to the last page.
    frames(8);
    EXPECT_EQ(controller->iframeAt, 3);
}

// The song page moves on to the last page by itself with no turn animation; with the cover
// closed it stays and pauses.
TEST_F(SceneController, TheSongPageMovesOnByItselfUnlessTheCoverIsClosed) {
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "cover closed" : "cover open");
        open();
        ASSERT_TRUE(reachPage(2));
        closeAnimations::isClosed = closed;
        bool turned = false;
        for (int i = 0; i < 40 && controller->iframeAt == 2; ++i) {
            frames(1);
            turned = turned || pageTurner::isthePageAnimating;
        }
        EXPECT_FALSE(turned);
        if (closed) {
            EXPECT_EQ(controller->iframeAt, 2);
            EXPECT_EQ(book->currentFrame(), 2);
            EXPECT_FALSE(std::dynamic_pointer_cast<screenTouch>(onPage("touchScreenObj"))->listening());
        } else {
            EXPECT_EQ(controller->iframeAt, 3);
            EXPECT_EQ(book->currentFrame(), 3);
            EXPECT_EQ(page()->name(), "game1_sceneAnim3");
            EXPECT_TRUE(sceneController::b_isOnEndPage);
        }
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
        closeAnimations::isClosed = false;
    }
}

// A forward request on the last page turns to "gamemenu" and releases the page but keeps
// the title time-out; when it fires the book comes back on its title page at rest.
TEST_F(SceneController, TheEndOfTheBookAndTheReturnToTheTitlePage) {
    open();
    ASSERT_TRUE(reachPage(3));
    ASSERT_TRUE(untilAtRest());
    controller->clickedRight();
    EXPECT_EQ(services2.bookEnded, 1);
    EXPECT_EQ(turner()->destination(), "gamemenu");
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(book->currentLabel(), "gamemenu");
    ASSERT_TRUE(sceneController::thetitleTimeout && sceneController::theidleSounds);
    EXPECT_TRUE(sceneController::thetitleTimeout->pending());

    sceneController::thetitleTimeout->gotoTitle(true);
    EXPECT_EQ(book->currentFrame(), 1);
    EXPECT_EQ(controller->iframeAt, 1);
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->name(), "game1_sceneAnim1");
    EXPECT_EQ(page()->currentLabel(), "activity");
    EXPECT_FALSE(sceneController::theidleSounds->pending());
    EXPECT_FALSE(sceneController::thetitleTimeout->pending());
    // The controller is set up again: a touch after the time-out turns the page.
    titleTimeout::b_timeout = false;
    frames(10);
    tap(160, 300);
    frames(sparkleTouch::burstEndFrame);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
}

// Page 1 turns nothing backward, but the request still restarts the title time-out and
// cancels a pending automatic turn. During a turn both requests are dropped, and a forward
// one cancels the sparkle turn.
TEST_F(SceneController, RequestsThatTurnNothing) {
    open();
    ASSERT_TRUE(untilAtRest());
    sceneController::thetitleTimeout->clearTimer();
    controller->clickedRightTimeDelay();
    controller->clickedLeft();
    EXPECT_FALSE(controller->autoTurnPending());
    EXPECT_TRUE(sceneController::thetitleTimeout->pending());
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    EXPECT_EQ(controller->iframeAt, 1);

    controller->clickedRight();
    ASSERT_TRUE(pageTurner::isthePageAnimating);
    appServices::b_playPageTurnWithSparkles = true;
    controller->clickedRight();
    EXPECT_FALSE(appServices::b_playPageTurnWithSparkles);
    controller->clickedLeft();
    EXPECT_EQ(controller->iframeAt, 2);
    EXPECT_EQ(turner()->destination(), "2");
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(book->currentFrame(), 2);
}

// Arrow mode: the left arrow hidden on page 1 only, the right one shown on every page, and
// on the last page it ends the book. Other modes hide both.
TEST_F(SceneController, ArrowsInArrowMode) {
    globalSettings::MODE = "PlayToMe";
    open();
    auto left = onBook("butLeft");
    auto right = onBook("butRight");
    EXPECT_FALSE(left->visible());
    EXPECT_TRUE(right->visible());
    EXPECT_EQ(right->currentFrame(), 2);
    tapOn("butRight");
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    ASSERT_TRUE(untilTurned());
    EXPECT_TRUE(left->visible());
    ASSERT_TRUE(reachPage(3));
    EXPECT_TRUE(right->visible());
    tapOn("butLeft");
    EXPECT_EQ(turner()->direction(), pageTurner::backward);
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(book->currentFrame(), 2);
    EXPECT_EQ(page()->name(), "game1_sceneAnim2");
    ASSERT_TRUE(reachPage(3));
    tapOn("butRight");
    EXPECT_EQ(services2.bookEnded, 1);
    controller->destroy();
    controller.reset();
    stage.root()->removeChildren();

    for (const auto& [mode, autoPlay] : {std::pair{"ReadToMe", false}, std::pair{"PlayToMe", true}}) {
        SCOPED_TRACE(std::string(mode) + (autoPlay ? " auto-play" : ""));
        globalSettings::MODE = mode;
        globalSettings::b_autoPlay_ReadMode = autoPlay;
        open();
        EXPECT_FALSE(onBook("butLeft")->visible());
        EXPECT_FALSE(onBook("butRight")->visible());
        tapOn("butRight");
        EXPECT_FALSE(pageTurner::isthePageAnimating);
        controller->destroy();
        controller.reset();
        stage.root()->removeChildren();
    }
}

// A swipe on the book turns forward (finger to the left) or back; with the events off (the
// cover closed) or the app suspended it turns nothing.
TEST_F(SceneController, SwipesTurnWhileTheEventsAreOn) {
    open();
    auto swipe = [this](double fromX, double toX) {
        stage.queueTouch(1, {fromX, 500}, rt::TouchPhase::Press);
        stage.queueTouch(1, {toX, 520}, rt::TouchPhase::Release);
        frames(1);
    };
    swipe(500, 100);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(controller->iframeAt, 2);
    swipe(100, 500);
    EXPECT_EQ(turner()->direction(), pageTurner::backward);
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(controller->iframeAt, 1);

    controller->pause(false);
    swipe(500, 100);
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    controller->pause(true);
    closeAnimations::isClosed = true;
    controller->closeOperation();
    swipe(500, 100);
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    EXPECT_EQ(controller->iframeAt, 1);
}

// Suspending with an automatic turn pending and resuming turns once, 500 ms after the resume.
TEST_F(SceneController, ASuspendedAutomaticTurnFiresOnce500MsAfterTheResume) {
    globalSettings::b_autoPlay_ReadMode = true;
    open();
    ASSERT_TRUE(untilAtRest());
    ASSERT_TRUE(controller->autoTurnPending());
    controller->pause(false);
    EXPECT_FALSE(controller->autoTurnPending());
    driver.advance(2000);
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    controller->pause(true);
    EXPECT_TRUE(controller->autoTurnPending());
    driver.advance(480);
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    driver.advance(40);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    EXPECT_EQ(controller->iframeAt, 2);
    EXPECT_FALSE(controller->autoTurnPending());
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(book->currentFrame(), 2);
}

// The closed-cover operations: a page still narrating plays on; closing at rest switches the
// events off; opening turns forward with sparkles, or in auto-play during the narration
// only sparkles.
TEST_F(SceneController, TheCoverClosingAndOpening) {
    globalSettings::MODE = "PlayToMe";
    open();
    frames(1);
    EXPECT_TRUE(controller->continuePlayingWhileInAutoPlayAndClosing());
    ASSERT_TRUE(untilAtRest());
    EXPECT_FALSE(controller->continuePlayingWhileInAutoPlayAndClosing());
    closeAnimations::isClosed = true;
    controller->closeOperation();
    tapOn("butRight");
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    controller->gotoCloseScreen();
    EXPECT_EQ(page()->currentLabel(), "activityClose");
    closeAnimations::isClosed = false;
    controller->openOperation();
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    EXPECT_TRUE(appServices::b_playPageTurnWithSparkles);
    ASSERT_TRUE(untilTurned());
    EXPECT_EQ(book->currentFrame(), 2);
    controller->destroy();
    controller.reset();
    stage.root()->removeChildren();

    globalSettings::b_autoPlay_ReadMode = true;
    open();
    frames(1);
    controller->openOperation();
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    EXPECT_FALSE(appServices::b_playPageTurnWithSparkles);
    EXPECT_TRUE(book->child<sparkleTouch>("thesparkle")->isPlaying());
}

// Leaving the book at any moment leaves no timer, listener or page behind: the prompts and
// the time-out go, and what plays on afterwards (a turn under way) reaches nothing.
TEST_F(SceneController, LeavingTheBookAtAnyMoment) {
    const std::pair<const char*, std::function<void()>> moments[] = {
        {"mid-narration", [this] { frames(2); }},
        {"automatic turn pending",
         [this] {
             globalSettings::b_autoPlay_ReadMode = true;
             untilAtRest();
         }},
        {"mid-turn",
         [this] {
             untilAtRest();
             controller->clickedRight();
             frames(3);
         }},
        {"during a hotspot animation",
         [this] {
             globalSettings::MODE = "PlayToMe";
             untilAtRest();
             tapOn("hotspot_1");
         }},
    };
    for (const auto& [what, reach] : moments) {
        SCOPED_TRACE(what);
        globalSettings::MODE = "ReadToMe";
        globalSettings::b_autoPlay_ReadMode = false;
        open();
        reach();
        std::weak_ptr<scene> left = page();
        controller->destroy();
        EXPECT_FALSE(controller->autoTurnPending());
        EXPECT_FALSE(controller->currentScene());
        EXPECT_FALSE(sceneController::theidleSounds);
        EXPECT_FALSE(sceneController::thetitleTimeout);
        if (auto p = left.lock()) {
            EXPECT_EQ(p->currentFrame(), 1);
        }
        controller.reset();
        frames(40);
        EXPECT_EQ(stage.timers().size(), 0u);
        stage.root()->removeChildren();
    }
}

}  // namespace
}  // namespace app::test
