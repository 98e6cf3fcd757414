// Hotspots on a page: a press plays the page's animation for the hotspot and the next sound
// segment of its own clip, holds the idle prompts and the title time-out until the
// animation ends, and the restart control replays the narration. The page is the fixture of
// hotspot_fixture.h; the segments are heard through the virtual audio output.

#include "hotspot_fixture.h"

namespace app::test {
namespace {

class HotSpots : public HotSpotPageTest {};

TEST_F(HotSpots, ATouchPlaysTheAnimationToItsEndAndOneSegment) {
    tap("hotspot_1");
    EXPECT_EQ(page->clip->currentLabel(), "hotspot_1");
    EXPECT_TRUE(page->clip->isPlaying());
    EXPECT_TRUE(spots["hotspot_1"]->b_animationPlaying);
    EXPECT_FALSE(touchable("hotspot_1"));
    EXPECT_TRUE(touchable("hotspot_2"));

    // The first segment only, then silence while the animation plays on to its last frame.
    EXPECT_EQ(listen(600), std::vector<std::string>{"seg_a"});
    EXPECT_EQ(soundNow(), "");
    EXPECT_TRUE(page->ended.empty());
    listen(400);
    EXPECT_EQ(page->ended, std::vector<std::string>{"hotspot_1"});
    EXPECT_EQ(page->clip->currentLabel(), "activity");
    EXPECT_FALSE(page->clip->isPlaying());
    EXPECT_FALSE(spots["hotspot_1"]->b_animationPlaying);
    EXPECT_TRUE(touchable("hotspot_1"));
    EXPECT_EQ(clip("hotspot_1")->currentFrame(), 1);
    EXPECT_FALSE(clip("hotspot_1")->isPlaying());
    EXPECT_EQ(padPresses, 0);
}

TEST_F(HotSpots, EachTouchPlaysTheNextSegmentAndTheLastWrapsToTheFirst) {
    struct Case {
        const char* hotspot;
        std::vector<std::vector<std::string>> touches;  // what each touch sounds
    };
    const Case cases[] = {
        {"hotspot_1", {{"seg_a"}, {"seg_b"}, {"seg_c"}, {"seg_a"}, {"seg_b"}}},
        {"hotspot_2", {{"seg_d"}, {"seg_d"}, {"seg_d"}}},  // one label: the same every time
        {"hotspot_3", {{}, {}}},                           // no labels: silent, still animates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hotspot);
        for (std::size_t i = 0; i < c.touches.size(); ++i) {
            SCOPED_TRACE(i);
            page->ended.clear();
            tap(c.hotspot);
            EXPECT_EQ(page->clip->currentLabel(), c.hotspot);
            EXPECT_EQ(listen(1000), c.touches[i]);
            EXPECT_EQ(page->ended, std::vector<std::string>{c.hotspot});
        }
    }
}

TEST_F(HotSpots, ATouchOnThePlayingHotspotGoesToThePageAndChangesNothing) {
    tap("hotspot_1");
    listen(100);
    const int frameBefore = page->clip->currentFrame();
    tap("hotspot_1");
    EXPECT_EQ(padPresses, 1);
    EXPECT_GT(page->clip->currentFrame(), frameBefore);  // the animation runs on, not again
    EXPECT_EQ(listen(900), std::vector<std::string>{"seg_a"});
    EXPECT_EQ(page->ended, std::vector<std::string>{"hotspot_1"});
    // That touch did not use up a segment.
    tap("hotspot_1");
    EXPECT_EQ(listen(1000), std::vector<std::string>{"seg_b"});
}

TEST_F(HotSpots, TouchingAnotherHotspotCutsTheFirstShortAndPlaysItsOwn) {
    tap("hotspot_1");
    listen(100);
    EXPECT_EQ(soundNow(), "seg_a");
    tap("hotspot_2");
    EXPECT_EQ(page->clip->currentLabel(), "hotspot_2");
    EXPECT_FALSE(spots["hotspot_1"]->b_animationPlaying);
    EXPECT_TRUE(touchable("hotspot_1"));
    EXPECT_EQ(clip("hotspot_1")->currentFrame(), 1);
    EXPECT_TRUE(spots["hotspot_2"]->b_animationPlaying);
    EXPECT_EQ(listen(1000), std::vector<std::string>{"seg_d"});
    EXPECT_EQ(page->ended, std::vector<std::string>{"hotspot_2"});
    // The first one's cut segment counted: its next touch plays the second.
    tap("hotspot_1");
    EXPECT_EQ(listen(1000), std::vector<std::string>{"seg_b"});
}

TEST_F(HotSpots, ThePromptsAndTheTimeOutWaitUntilTheAnimationEnds) {
    auto& prompts = *sceneController::theidleSounds;
    auto& timeout = *sceneController::thetitleTimeout;
    struct Case {
        const char* what;
        bool expiredBefore;
    };
    for (const Case c : {Case{"running", false}, Case{"expired before the touch", true}}) {
        SCOPED_TRACE(c.what);
        page->ended.clear();
        titleTimeout::b_timeout = c.expiredBefore;
        if (!c.expiredBefore) {
            prompts.startTimer();
            timeout.startTimer();
        }
        tap("hotspot_2");
        EXPECT_FALSE(titleTimeout::b_timeout);
        EXPECT_FALSE(prompts.pending());
        EXPECT_FALSE(timeout.pending());
        while (page->ended.empty()) {
            ASSERT_FALSE(prompts.pending());
            ASSERT_FALSE(timeout.pending());
            advance(stepMs);
        }
        const double endedAt = stage.nowMs();
        EXPECT_TRUE(prompts.pending());
        EXPECT_TRUE(timeout.pending());
        // The time-out counts from the animation's end, not from the touch.
        advance(timeout.timeoutMs() - (stage.nowMs() - endedAt) - 50);
        EXPECT_FALSE(titleTimeout::b_timeout);
        advance(100);
        EXPECT_TRUE(titleTimeout::b_timeout);
    }
}

TEST_F(HotSpots, TheRestartControlReplaysTheNarrationAndStaysTouchable) {
    sceneController::theidleSounds->startTimer();
    sceneController::thetitleTimeout->startTimer();
    tap("restart");
    EXPECT_EQ(page->restarts, 1);
    EXPECT_TRUE(touchable("restart"));
    EXPECT_FALSE(spots["restart"]->b_animationPlaying);
    EXPECT_EQ(page->clip->currentLabel(), "activity");
    EXPECT_FALSE(sceneController::theidleSounds->pending());
    EXPECT_FALSE(sceneController::thetitleTimeout->pending());
    EXPECT_EQ(listen(500), std::vector<std::string>{});
    tap("restart");
    EXPECT_EQ(page->restarts, 2);
    EXPECT_EQ(padPresses, 0);
}

TEST_F(HotSpots, SwitchedOffAHotspotTakesNoTouchAndOnAgainItGoesOnWhereItWas) {
    tap("hotspot_1");
    listen(1000);
    spots["hotspot_1"]->addEvent(false);
    tap("hotspot_1");
    EXPECT_EQ(padPresses, 1);
    EXPECT_EQ(listen(1000), std::vector<std::string>{});
    EXPECT_EQ(page->ended.size(), 1u);

    spots["hotspot_1"]->addEvent(true);
    tap("hotspot_1");
    EXPECT_EQ(listen(1000), std::vector<std::string>{"seg_b"});
}

TEST_F(HotSpots, AResetSilencesTheSegmentAndKeepsTheIndex) {
    tap("hotspot_1");
    listen(100);
    spots["hotspot_1"]->reset();
    EXPECT_EQ(soundNow(), "seg_a");  // the mix is read at the end of a step
    listen(stepMs);
    EXPECT_EQ(soundNow(), "");
    EXPECT_EQ(clip("hotspot_1")->currentFrame(), 1);
    EXPECT_FALSE(clip("hotspot_1")->isPlaying());
    EXPECT_TRUE(touchable("hotspot_1"));
    EXPECT_FALSE(spots["hotspot_1"]->b_animationPlaying);
    listen(1000);
    tap("hotspot_1");
    EXPECT_EQ(listen(1000), std::vector<std::string>{"seg_b"});
}

TEST_F(HotSpots, DestroyedAtAnyMomentAHotspotLeavesNothingPlayingOrListening) {
    for (double afterMs : {0.0, 100.0, 400.0, 900.0}) {
        SCOPED_TRACE(afterMs);
        spots.erase("hotspot_1");
        spots["hotspot_1"] = std::make_shared<hotSpot>(clip("hotspot_1"), page);
        page->ended.clear();
        padPresses = 0;
        tap("hotspot_1");
        listen(afterMs);
        spots["hotspot_1"]->destroy();
        spots.erase("hotspot_1");
        listen(stepMs);
        EXPECT_EQ(soundNow(), "");
        EXPECT_EQ(clip("hotspot_1")->currentFrame(), 1);
        EXPECT_FALSE(clip("hotspot_1")->isPlaying());
        EXPECT_FALSE(touchable("hotspot_1"));
        // The page's animation ends as authored and finds no hotspot to reset.
        EXPECT_EQ(listen(1000), std::vector<std::string>{});
        EXPECT_EQ(page->clip->currentLabel(), "activity");
        tap("hotspot_1");
        EXPECT_EQ(padPresses, 1);
        EXPECT_EQ(listen(500), std::vector<std::string>{});
    }
}

TEST_F(HotSpots, ThePageMayDropTheTouchedHotspotWhileItPlays) {
    // The page lets go of the hotspot from inside its press (leaving the page, say). Made
    // apart from its control block, so that the sanitizer sees any use after it has gone.
    spots.erase("hotspot_1");
    spots["hotspot_1"] = std::shared_ptr<hotSpot>(new hotSpot(clip("hotspot_1"), page));
    page->onPlay = [this](hotSpot&) {
        spots["hotspot_1"]->destroy();
        spots.erase("hotspot_1");
    };
    tap("hotspot_1");
    EXPECT_EQ(spots.count("hotspot_1"), 0u);
    EXPECT_EQ(listen(500), std::vector<std::string>{});
    EXPECT_EQ(clip("hotspot_1")->currentFrame(), 1);
}

TEST_F(HotSpots, ASoundClipThatHasGoneIsReportedAndTheIndexMovesOn) {
    hotSpotSndManager& sounds = *spots["hotspot_1"]->thehotSpotSndManager;
    ASSERT_EQ(sounds.iTotalAudios, 3);
    page->clip->removeChild(clip("hotspot_1").get());
    sounds.playSound();
    EXPECT_TRUE(logged("cannot play \"snd1\" of the hotspot sound clip \"hotspot_1\""));
    EXPECT_EQ(sounds.icurrentAudio, 1);
    sounds.destroy();
    EXPECT_EQ(sounds.icurrentAudio, 0);
    EXPECT_EQ(sounds.iTotalAudios, 0);
}

}  // namespace
}  // namespace app::test
