// Book 1 read and left alone, with the real content on the headless host and fresh data
// folders: "ReadToMe" turning by touch after the narration, the automatic turn, the idle
// prompts, the title time-out and the parent-menu time-out.

#include <cmath>

#include "appbase/globalSettings.h"
#include "book/scene.h"
#include "book1_roads_support.h"

namespace app::test {
namespace {

class Book1Reading : public Book1Roads {
protected:
    static constexpr double period = 1000.0 / 24;
    static int page(AppRun& run) { return std::stoi(stateOf(run)["page"]); }
    // A tap on the page's art, clear of its text band: design (100, 150).
    static rt::Point tapPoint(AppRun& run) {
        const double s = std::min(run.stage().width() / 320.0, run.stage().height() / 480.0);
        return {100 * s + (run.stage().width() - 320 * s) / 2, 150 * s + (run.stage().height() - 480 * s) / 2};
    }
    static void tapPage(AppRun& run) {
        const rt::Point p = tapPoint(run);
        run.stage().queueTouch(0, p, rt::TouchPhase::Press);
        run.stage().queueTouch(0, p, rt::TouchPhase::Release);
        run.advance(period);
    }
    // The touch sparkle bursts where the tap went down (it rests on frame 1 at x = 800).
    static bool sparklingAt(AppRun& run) {
        auto sparkle = run.app().child<rt::Clip>("thesparkle");
        if (!sparkle || sparkle->currentFrame() == 1) return false;
        const rt::Point at = sparkle->parent()->localToGlobal({sparkle->x(), sparkle->y()});
        const rt::Point p = tapPoint(run);
        return std::abs(at.x - p.x) <= 1 && std::abs(at.y - p.y) <= 1;
    }
};

// "ReadToMe": each page's narration plays first; a touch on the page before it has ended
// only sparkles; a touch at rest sparkles where the finger went down and turns the page once
// the burst ends, over "PageTurnFrame_1". The song page moves to page 7 by itself with no
// turn, and page 7 turns to "gamemenu" with its music.
TEST_F(Book1Reading, ReadToMeTurnsByTouchOnceTheNarrationHasEnded) {
    auto run = openBook("but_read");
    const char* narration[] = {"book1_textRead_title", "book1_textRead_scene1", "book1_textRead_scene2",
                               "book1_textRead_scene3", "book1_textRead_scene4"};
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("page " + std::to_string(k));
        ASSERT_EQ(page(*run), k);
        ASSERT_EQ(run->frame(), 180 + k);
        if (k == 6) {
            run->advance(100);
            EXPECT_TRUE(playing(*run, "book1_song"));
            // The song page: it moves on by itself, without a turn.
            bool turnFrame = false;
            ASSERT_TRUE(run->advanceUntil(
                [&] {
                    turnFrame = turnFrame || run->label() == "PageTurnFrame_1";
                    return page(*run) == 7;
                },
                12000));
            EXPECT_FALSE(turnFrame);
            EXPECT_EQ(run->frame(), 187);
            continue;
        }
        run->advance(100);
        // The narration first.
        EXPECT_EQ(playingOf(*run, "book1_text"), k == 7 ? "book1_textRead_scene7a" : narration[k - 1]);
        const auto& current = run->app().mySceneController->currentScene();
        ASSERT_TRUE(current);
        ASSERT_FALSE(current->b_reachActivityEnd);
        tapPage(*run);
        EXPECT_TRUE(sparklingAt(*run));
        run->advance(1000);
        EXPECT_EQ(page(*run), k) << "a touch during the narration turned the page";
        ASSERT_TRUE(untilAtRest(*run));
        tapPage(*run);
        EXPECT_TRUE(sparklingAt(*run));
        // Page 7 turns to "gamemenu".
        const int next = k == 7 ? 180 : 181 + k;
        bool turnFrame = false;
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                turnFrame = turnFrame || run->label() == "PageTurnFrame_1";
                return run->frame() == next && !pageTurner::isthePageAnimating;
            },
            3000));
        EXPECT_TRUE(turnFrame);
    }
    EXPECT_EQ(run->label(), "gamemenu");
    EXPECT_TRUE(playing(*run, "game1bkMusic"));
}

// In "PlayToMe" a press on a hotspot is the hotspot's: it plays its animation and leaves no
// sparkle; a press beside it sparkles and turns nothing.
TEST_F(Book1Reading, AHotspotKeepsItsPressTheArtSparkles) {
    auto run = openBook("but_play");
    swipeForward(*run);
    swipeForward(*run);
    ASSERT_EQ(page(*run), 3);
    ASSERT_TRUE(untilAtRest(*run));
    auto current = run->app().mySceneController->currentScene();
    auto spot = current->child<rt::Clip>("hotspot_1");
    ASSERT_TRUE(spot);
    const rt::Rect box = spot->bounds(run->stage().root().get());
    const rt::Point at{box.x + box.width / 2, box.y + box.height / 2};
    // The point is the hotspot's.
    const auto target = run->stage().touch().targetAt(at);
    ASSERT_TRUE(target.get() == spot.get() || spot->contains(target.get()));
    run->stage().queueTouch(0, at, rt::TouchPhase::Press);
    run->stage().queueTouch(0, at, rt::TouchPhase::Release);
    run->advance(period);
    EXPECT_FALSE(atRest(*run)) << "the hotspot's animation did not start";
    EXPECT_EQ(run->app().child<rt::Clip>("thesparkle")->currentFrame(), 1);

    ASSERT_TRUE(untilAtRest(*run));
    tapPage(*run);
    EXPECT_TRUE(sparklingAt(*run));
    run->advance(1500);
    EXPECT_EQ(page(*run), 3);
}

// Automatic turning: each page turns 500 ms after it comes to rest. Deactivated with a turn
// pending, the book turns once, 500 ms after it is activated again.
TEST_F(Book1Reading, TheAutomaticTurnComesHalfASecondAfterRest) {
    auto run = std::make_unique<AppRun>(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    globalSettings::b_autoPlay_ReadMode = true;
    ASSERT_TRUE(run->openBook1("but_read"));
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE("page " + std::to_string(k));
        ASSERT_EQ(page(*run), k);
        ASSERT_TRUE(untilAtRest(*run));
        const double rest = run->nowMs();
        ASSERT_TRUE(run->advanceUntil([&] { return pageTurner::isthePageAnimating; }, 2000));
        EXPECT_NEAR(run->nowMs() - rest, 500, period + 1);
        ASSERT_TRUE(turned(*run));
    }
    // Page 6 moves on by itself; on page 7 the turn is held by a deactivation.
    ASSERT_TRUE(run->advanceUntil([&] { return page(*run) == 7; }, 12000));
    ASSERT_TRUE(untilAtRest(*run));
    run->advance(200);
    run->stage().queueActivation(false);
    run->advance(3000);
    EXPECT_EQ(run->frame(), 187);
    EXPECT_FALSE(pageTurner::isthePageAnimating);
    run->stage().queueActivation(true);
    const double activated = run->nowMs();
    ASSERT_TRUE(run->advanceUntil([&] { return pageTurner::isthePageAnimating; }, 2000));
    EXPECT_NEAR(run->nowMs() - activated, 500, 2 * period + 1);
    ASSERT_TRUE(turned(*run));
    EXPECT_EQ(run->label(), "gamemenu");
    run->advance(3000);
    EXPECT_EQ(run->label(), "gamemenu");
}

// Left alone at rest, a page prompts three times, each prompt 10 s after the last one ended;
// the end page twice, beginning with the second group.
TEST_F(Book1Reading, IdlePromptsComeTenSecondsApart) {
    struct Case {
        int page;
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {2, {"turn_the_page", "lets_read_together", "hi_there"}},
        {7, {"lets_read_together", "hi_there"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        auto run = openBook("but_play");
        while (page(*run) < c.page) swipeForward(*run);
        ASSERT_TRUE(untilAtRest(*run));
        double quietSince = run->nowMs();
        for (const std::string& group : c.groups) {
            SCOPED_TRACE(group);
            std::string heard;
            ASSERT_TRUE(run->advanceUntil(
                [&] {
                    for (const char* other : {"turn_the_page", "lets_read_together", "hi_there"})
                        if (!playingOf(*run, other).empty()) heard = other;
                    return !heard.empty();
                },
                15000));
            EXPECT_EQ(heard, group);
            EXPECT_NEAR(run->nowMs() - quietSince, 10000, period + 1);
            ASSERT_TRUE(run->advanceUntil([&] { return playingOf(*run, group).empty(); }, 10000));
            quietSince = run->nowMs();
        }
        run->advance(30000);
        for (const char* group : {"turn_the_page", "lets_read_together", "hi_there"})
            EXPECT_EQ(playingOf(*run, group), "");
    }
}

// Left alone, the book goes back to its title page at rest after 300 000 ms and stays quiet.
TEST_F(Book1Reading, TheTitleTimeOutBringsTheTitlePageBack) {
    auto run = openBook("but_play");
    swipeForward(*run);
    swipeForward(*run);
    ASSERT_TRUE(untilAtRest(*run));
    const double rest = run->nowMs();
    run->advance(290000);
    EXPECT_EQ(page(*run), 3);
    ASSERT_TRUE(run->advanceUntil([&] { return page(*run) == 1; }, 15000));
    EXPECT_LE(run->nowMs() - rest, 300000 + period);
    EXPECT_EQ(run->frame(), 181);
    EXPECT_TRUE(atRest(*run));
    run->advance(30000);
    for (const char* group : {"turn_the_page", "lets_read_together", "hi_there"}) EXPECT_EQ(playingOf(*run, group), "");
    EXPECT_TRUE(atRest(*run));
}

// The parent menus left for five minutes: the book that is then opened prompts nothing until
// the child turns a page; the next page prompts again.
TEST_F(Book1Reading, AfterTheParentMenuTimeOutTheBookWaitsForTheChild) {
    auto run = std::make_unique<AppRun>(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    run->tap("playGame1");
    ASSERT_TRUE(run->reach("mommyMenu2", 2000));
    run->advance(301000);
    run->tap("but_play");
    ASSERT_EQ(run->label(), "game1");
    ASSERT_TRUE(untilAtRest(*run));
    auto prompted = [&] {
        for (const char* group : {"turn_the_page", "lets_read_together", "hi_there"})
            if (!playingOf(*run, group).empty()) return true;
        return false;
    };
    EXPECT_FALSE(run->advanceUntil(prompted, 40000));
    swipeForward(*run);
    ASSERT_EQ(page(*run), 2);
    ASSERT_TRUE(untilAtRest(*run));
    EXPECT_TRUE(run->advanceUntil(prompted, 11000));
}

}  // namespace
}  // namespace app::test
