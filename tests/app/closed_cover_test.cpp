// The closed-cover show on the real content, in the app on the headless host, the cover
// closed and opened with the cover key: on the parent menus, at rest on a book page, during
// narration, on the song page; its timers, closing sounds, fade and the music fade; touch to
// open; and what opening does to the book.

#include <optional>
#include <vector>

#include "app_host_support.h"
#include "appbase/appServices.h"
#include "appbase/globalSettings.h"
#include "book/pageTurner.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "cover/closeAnimations.h"
#include "runtime/display/stage.h"
#include "sound/backgroundMusic.h"

namespace app::test {
namespace {

constexpr double framePeriod = 1000.0 / 24;

class ClosedCover : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
    void TearDown() override { closeAnimations::isClosed = false; }

    void launch() {
        run.reset();
        run = std::make_unique<AppRun>(realLaunch(480, 800));
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
    }
    // Book 1 on its first page, in a reading mode, with the narration and automatic
    // turning as given.
    void openBook1(bool playToMe, bool narration, bool autoTurn = false) {
        launch();
        run->tap("playGame1");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        globalSettings::b_NarratorOn = narration;
        globalSettings::b_autoPlay_ReadMode = autoTurn;
        run->tap(playToMe ? "but_play" : "but_read");
        ASSERT_TRUE(run->reach("game1", 2000));
        ASSERT_TRUE(controller());
    }
    std::shared_ptr<sceneController> controller() { return run->app().mySceneController; }
    // Forward turns until page n is the current page.
    void turnTo(int n) {
        for (int turns = 0; turns < 10 && controller()->iframeAt < n; ++turns) {
            controller()->clickedRight();
            ASSERT_TRUE(run->advanceUntil([] { return !pageTurner::isthePageAnimating; }, 3000));
            run->advance(framePeriod);
        }
        ASSERT_EQ(controller()->iframeAt, n);
    }
    std::shared_ptr<scene> page() {
        auto c = controller();
        return c ? c->currentScene() : nullptr;
    }
    std::shared_ptr<closeAnimations> show(const char* name) { return run->app().child<closeAnimations>(name); }
    std::shared_ptr<rt::Clip> part(const std::shared_ptr<closeAnimations>& s, const char* name) {
        return s->child<rt::Clip>(name);
    }
    bool untilAtRest(double maxMs = 20000) {
        return run->advanceUntil([&] { return page() && page()->atRest() && !page()->isPlaying(); }, maxMs);
    }
    void cover() { run->key(rt::keys::cover); }
    bool hearing(const std::string& sound) {
        return run->host().soundsText().find("name=" + sound + " ") != std::string::npos;
    }
    // The closing sound heard now, if any.
    std::optional<int> closingSound() {
        for (int k = 1; k <= 3; ++k)
            if (hearing("sleepy" + std::to_string(k))) return k;
        return std::nullopt;
    }
    // The object fully back at rest: what an opening must leave.
    void expectAtRest(const std::shared_ptr<closeAnimations>& s) {
        EXPECT_FALSE(s->visible());
        EXPECT_EQ(s->currentFrame(), 1);
        for (const char* name : closeAnimations::soundClipNames) EXPECT_EQ(part(s, name)->currentFrame(), 1) << name;
        EXPECT_EQ(part(s, "fadeObj")->currentLabel(), "reset");
        EXPECT_FALSE(s->intervalTime.pending());
        EXPECT_FALSE(s->intervalTimeClose.pending());
        EXPECT_FALSE(closingSound());
    }

    struct Animation {
        double start = 0, end = 0;
        std::string label;
        std::optional<int> sound;
    };
    // Follows the show from now until its last animation has ended, by frames.
    std::vector<Animation> followSeries(const std::shared_ptr<closeAnimations>& s, double maxMs = 80000) {
        std::vector<Animation> seen;
        const double until = run->nowMs() + maxMs;
        bool playing = false;
        while (run->nowMs() < until && static_cast<int>(seen.size()) <= s->Total_Animations) {
            run->advance(framePeriod);
            const bool now = s->currentFrame() != 1;
            if (now && !playing) seen.push_back({run->nowMs(), 0, s->currentLabel(), std::nullopt});
            if (now && !seen.back().sound) seen.back().sound = closingSound();
            if (!now && playing) {
                seen.back().end = run->nowMs();
                if (static_cast<int>(seen.size()) == s->Total_Animations) break;
            }
            playing = now;
        }
        return seen;
    }

    std::unique_ptr<AppRun> run;
};

// On the menus there is no book: the show runs by itself, and an opening in the middle of an
// animation puts the object, its sound clips and the overlay back and leaves no timer.
TEST_F(ClosedCover, OnTheMenusTheShowRunsByItselfAndOpeningPutsItAllBack) {
    launch();
    auto s = show("closeDialogMenu");
    ASSERT_TRUE(s);
    cover();
    EXPECT_TRUE(closeAnimations::isClosed);
    EXPECT_TRUE(s->visible());
    const double closedAt = run->nowMs();
    // A second report of closed changes nothing: the animation timer is the same one.
    const auto timer = s->intervalTime.id();
    s->OpenClose(true);
    EXPECT_EQ(s->intervalTime.id(), timer);

    ASSERT_TRUE(run->advanceUntil([&] { return s->currentFrame() != 1; }, 11000));
    EXPECT_NEAR(run->nowMs() - closedAt, 10000, 2 * framePeriod);
    EXPECT_EQ(s->currentLabel(), s->AnimationsLst.at(0));
    ASSERT_TRUE(run->advanceUntil([&] { return closingSound().has_value(); }, 1000));

    cover();
    run->advance(framePeriod);
    EXPECT_FALSE(closeAnimations::isClosed);
    expectAtRest(s);
    // Nothing starts again by itself.
    run->advance(25000);
    EXPECT_EQ(s->currentFrame(), 1);
    EXPECT_FALSE(s->visible());
}

// At rest on a page: the page shows its closed-cover picture at T/2, the three animations
// follow T apart, each with a closing sound picked at random; after the last the screen fades
// and T/2 later the music fades out, silent about 2.7 s after that. Opening turns the page
// forward with sparkles.
TEST_F(ClosedCover, AtRestOnAPageTheSeriesRunsToTheFadeAndOpeningTurnsForward) {
    openBook1(true, false);
    ASSERT_TRUE(untilAtRest());
    auto s = show("closeDialogGame1");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->Total_Animations, 3);
    ASSERT_TRUE(::main::bkgrndMusic);
    ASSERT_TRUE(::main::bkgrndMusic->playing());

    cover();
    const double closedAt = run->nowMs();
    run->advance(4800);
    EXPECT_NE(page()->currentLabel(), "activityClose");
    run->advance(400);
    EXPECT_EQ(page()->currentLabel(), "activityClose");

    const auto series = followSeries(s);
    ASSERT_EQ(series.size(), 3u);
    EXPECT_NEAR(series[0].start - closedAt, 10000, 2 * framePeriod);
    for (std::size_t i = 0; i < series.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(series[i].label, s->AnimationsLst[i]);
        EXPECT_TRUE(series[i].sound) << "no closing sound";
        EXPECT_GT(series[i].end, series[i].start);
        if (i > 0) {
            EXPECT_NEAR(series[i].start - series[i - 1].end, 10000, 2 * framePeriod);
        }
    }
    // The fade runs from its label once the last animation has ended.
    auto fade = part(s, "fadeObj");
    EXPECT_GE(fade->currentFrame(), *fade->resolveFrame("fade"));
    EXPECT_TRUE(fade->isPlaying());
    const double lastEnd = series.back().end;
    ASSERT_TRUE(run->advanceUntil([&] { return ::main::bkgrndMusic->fading() || !s->intervalTime.pending(); }, 6000));
    EXPECT_NEAR(run->nowMs() - lastEnd, 5000, 2 * framePeriod);
    EXPECT_TRUE(::main::bkgrndMusic->fading());
    EXPECT_TRUE(::main::bkgrndMusic->playing());
    EXPECT_TRUE(run->advanceUntil([&] { return !::main::bkgrndMusic->playing(); }, 3000));
    EXPECT_NEAR(run->nowMs() - lastEnd, 5000 + 2700, 3 * framePeriod);
    // The fade holds on its last frame; no new series starts by itself.
    run->advance(20000);
    EXPECT_EQ(fade->currentFrame(), fade->totalFrames());
    EXPECT_EQ(s->currentFrame(), 1);

    const int pageBefore = controller()->iframeAt;
    cover();
    expectAtRest(s);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    EXPECT_TRUE(appServices::b_playPageTurnWithSparkles);
    ASSERT_TRUE(run->advanceUntil([] { return !pageTurner::isthePageAnimating; }, 3000));
    EXPECT_EQ(controller()->iframeAt, pageBefore + 1);
}

// Closed and opened again within T/2: the book hears the closing and the opening only.
TEST_F(ClosedCover, AnOpeningBeforeHalfTAsksForNoPictureAndPlaysNothing) {
    openBook1(true, false);
    ASSERT_TRUE(untilAtRest());
    auto s = show("closeDialogGame1");
    cover();
    bool pictured = false, animated = false;
    for (double t = 0; t < 4500; t += framePeriod) {
        run->advance(framePeriod);
        pictured = pictured || page()->currentLabel() == "activityClose";
        animated = animated || s->currentFrame() != 1;
    }
    cover();
    EXPECT_FALSE(pictured);
    EXPECT_FALSE(animated);
    expectAtRest(s);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
}

// Closed while the page narrates: no timer starts, the page plays on under the cover, and the
// series begins T seconds after the page has come to rest.
TEST_F(ClosedCover, DuringNarrationThePageKeepsPlayingAndTheShowWaitsForItsRest) {
    openBook1(false, true);
    run->advance(500);
    ASSERT_FALSE(page()->atRest());
    auto s = show("closeDialogGame1");
    cover();
    EXPECT_TRUE(s->visible());
    EXPECT_FALSE(s->intervalTime.pending());
    EXPECT_FALSE(s->intervalTimeClose.pending());
    const int frameThen = page()->currentFrame();
    run->advance(1000);
    EXPECT_GT(page()->currentFrame(), frameThen);

    ASSERT_TRUE(run->advanceUntil([&] { return s->intervalTime.pending(); }, 30000));
    EXPECT_TRUE(page()->atRest());
    const double restAt = run->nowMs();
    ASSERT_TRUE(run->advanceUntil([&] { return s->currentFrame() != 1; }, 11000));
    EXPECT_NEAR(run->nowMs() - restAt, 10000, 2 * framePeriod);
}

// With automatic turning, an opening while a story page still narrates shows the sparkles
// only: no turn, and the page goes on.
TEST_F(ClosedCover, InAutomaticTurningDuringNarrationOpeningSparklesWithoutATurn) {
    openBook1(false, true, true);
    turnTo(2);
    cover();
    run->advance(300);
    auto sparkle = run->app().child<rt::Clip>("thesparkle");
    const int pageBefore = controller()->iframeAt;
    ASSERT_FALSE(page()->b_reachActivityEnd);
    cover();
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    EXPECT_FALSE(appServices::b_playPageTurnWithSparkles);
    EXPECT_EQ(controller()->iframeAt, pageBefore);
    ASSERT_TRUE(sparkle);
    EXPECT_NE(sparkle->currentFrame(), 1);
    expectAtRest(show("closeDialogGame1"));
}

// On the song page the song plays on under the cover; when it would move on, the book stays
// on the song page and the show begins.
TEST_F(ClosedCover, OnTheSongPageTheShowBeginsWhenTheSongWouldMoveOn) {
    openBook1(false, true);
    turnTo(6);
    run->advance(500);
    auto s = show("closeDialogGame1");
    cover();
    EXPECT_FALSE(s->intervalTime.pending());
    ASSERT_TRUE(run->advanceUntil([&] { return s->intervalTime.pending(); }, 20000));
    EXPECT_EQ(controller()->iframeAt, 6);
    ASSERT_TRUE(run->advanceUntil([&] { return s->currentFrame() != 1; }, 11000));
    EXPECT_EQ(controller()->iframeAt, 6);
}

// With b_enableTouchClosed a tap on the shown object opens the cover as the sensor would
// (and the page turns forward); without it the tap does nothing.
TEST_F(ClosedCover, ATapOpensTheCoverOnlyWithTheTouchSetting) {
    for (const bool setting : {true, false}) {
        SCOPED_TRACE(setting ? "touch to open on" : "touch to open off");
        launch();
        run->tap("playGame1");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        globalSettings::b_NarratorOn = false;
        globalSettings::b_enableTouchClosed = setting;
        run->tap("but_play");
        ASSERT_TRUE(run->reach("game1", 2000));
        ASSERT_TRUE(untilAtRest());
        cover();
        run->advance(1000);
        const rt::Point middle{240, 400};
        run->stage().queueTouch(0, middle, rt::TouchPhase::Press);
        run->stage().queueTouch(0, middle, rt::TouchPhase::Release);
        run->advance(framePeriod);
        EXPECT_EQ(closeAnimations::isClosed, !setting);
        EXPECT_EQ(show("closeDialogGame1")->visible(), !setting);
        EXPECT_EQ(pageTurner::isthePageAnimating, setting);
        if (setting) {
            // The cover key closes it again at once.
            ASSERT_TRUE(run->advanceUntil([] { return !pageTurner::isthePageAnimating; }, 3000));
            cover();
            EXPECT_TRUE(closeAnimations::isClosed);
        }
        closeAnimations::isClosed = false;
    }
}

// The fade: with fadeonClose it plays at closing and is not restarted after the last
// animation; without it, it plays after the last animation, also on a second closing.
TEST_F(ClosedCover, TheFadePlaysOnceAtClosingOrAfterTheLastAnimation) {
    for (const bool atClosing : {true, false}) {
        SCOPED_TRACE(atClosing ? "fadeonClose on" : "fadeonClose off");
        openBook1(true, false);
        globalSettings::fadeonClose = atClosing;
        globalSettings::timeBeforeAnimationWhenClosed = 2;
        ASSERT_TRUE(untilAtRest());
        auto s = show("closeDialogGame1");
        auto fade = part(s, "fadeObj");
        const int fadeFrame = *fade->resolveFrame("fade");
        for (const int closing : {1, 2}) {
            SCOPED_TRACE(closing);
            cover();
            run->advance(framePeriod);
            EXPECT_EQ(fade->currentFrame() >= fadeFrame, atClosing);
            const auto series = followSeries(s);
            ASSERT_EQ(series.size(), 3u);
            EXPECT_GE(fade->currentFrame(), fadeFrame);
            // Already faded at closing: the fade is not started over, so it has run on past
            // the frames the last animation's end would restart it at.
            if (atClosing) {
                EXPECT_EQ(fade->currentFrame(), fade->totalFrames());
            } else {
                EXPECT_LT(fade->currentFrame(), fade->totalFrames());
            }
            cover();
            ASSERT_TRUE(run->advanceUntil([] { return !pageTurner::isthePageAnimating; }, 3000));
            ASSERT_TRUE(untilAtRest());
        }
    }
}

}  // namespace
}  // namespace app::test
