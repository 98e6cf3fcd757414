// Book 2 read through the app with the real content on the headless host, each run on a
// fresh data folder: "ReadToMe" turning by touch after the narration, "PlayToMe" with the
// arrows, the automatic turn, the state line's page along the way, and the home road out
// of the book with nothing left playing.

#include <functional>

#include "appbase/globalSettings.h"
#include "book/scene.h"
#include "book1_roads_support.h"

namespace app::test {
namespace {

class Book2Reading : public Book1Roads {
protected:
    static constexpr double period = 1000.0 / 24;
    // Book 2's pages are frames 189 to 195 of the main animation.
    static constexpr int firstFrame = 189;

    // The app on book 2's title page in a reading mode ("but_read" or "but_play").
    std::unique_ptr<AppRun> openBook2(const std::string& mode, int width = 480, int height = 800) {
        auto run = std::make_unique<AppRun>(realLaunch(width, height));
        EXPECT_TRUE(*run);
        EXPECT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        run->tap("playGame2");
        EXPECT_TRUE(run->reach("mommyMenu2", 2000));
        run->tap(mode);
        EXPECT_TRUE(run->reach("game2", 2000));
        return run;
    }
    static int page(AppRun& run) { return std::stoi(stateOf(run)["page"]); }
    static std::shared_ptr<scene> current(AppRun& run) {
        auto c = run.app().mySceneController;
        return c ? c->currentScene() : nullptr;
    }
    // The page has come to rest: its intro is over (the title page goes on looping).
    static bool cameToRest(AppRun& run) {
        auto s = current(run);
        if (!s) return false;
        const std::string label = s->currentLabel();
        return label == "activity" || label == "activity1" || label == "activityloop";
    }
    static bool untilCameToRest(AppRun& run, double maxMs = 20000) {
        return run.advanceUntil([&] { return cameToRest(run); }, maxMs);
    }
    // A tap on the page's art, clear of its text band and of the arrows: design (100, 150).
    static void tapPage(AppRun& run) {
        const double s = std::min(run.stage().width() / 320.0, run.stage().height() / 480.0);
        const rt::Point p{100 * s + (run.stage().width() - 320 * s) / 2,
                          150 * s + (run.stage().height() - 480 * s) / 2};
        run.stage().queueTouch(0, p, rt::TouchPhase::Press);
        run.stage().queueTouch(0, p, rt::TouchPhase::Release);
        run.advance(period);
    }
    // Waits out a turn to the given main frame; reports whether the leaf was seen turning.
    static bool turnedTo(AppRun& run, int frame, bool& overTheLeaf) {
        overTheLeaf = false;
        return run.advanceUntil(
            [&] {
                overTheLeaf = overTheLeaf || run.label() == "PageTurnFrame_2" || run.label() == "PageTurnFrame_1";
                return run.frame() == frame && !pageTurner::isthePageAnimating;
            },
            3000);
    }
    // The song page sings and moves on to page 7 by itself, with no turn.
    static void songPageMovesOn(AppRun& run) {
        run.advance(100);
        EXPECT_TRUE(playing(run, "book2_songx"));
        bool overTheLeaf = false;
        ASSERT_TRUE(run.advanceUntil(
            [&] {
                overTheLeaf = overTheLeaf || pageTurner::isthePageAnimating;
                return page(run) == 7;
            },
            12000));
        EXPECT_FALSE(overTheLeaf);
        EXPECT_EQ(run.frame(), firstFrame + 6);
    }
};

// "ReadToMe": each page speaks first and a touch then only sparkles; a touch once the page
// has come to rest turns it. The song page moves on by itself; page 7 turns to "gamemenu",
// where book 2's music plays.
TEST_F(Book2Reading, ReadToMeTurnsByTouchOnceTheNarrationHasEnded) {
    auto run = openBook2("but_read");
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("page " + std::to_string(k));
        ASSERT_EQ(page(*run), k);
        ASSERT_EQ(run->frame(), firstFrame + k - 1);
        if (k == 6) {
            songPageMovesOn(*run);
            continue;
        }
        run->advance(100);
        EXPECT_NE(playingOf(*run, "book2_text"), "") << "no narration";
        ASSERT_TRUE(current(*run));
        ASSERT_FALSE(current(*run)->b_reachActivityEnd);
        tapPage(*run);
        run->advance(1000);
        EXPECT_EQ(page(*run), k) << "a touch during the narration turned the page";
        ASSERT_TRUE(run->advanceUntil([&] { return cameToRest(*run) && current(*run)->b_reachActivityEnd; }, 20000));
        tapPage(*run);
        bool overTheLeaf = false;
        ASSERT_TRUE(turnedTo(*run, k == 7 ? 180 : firstFrame + k, overTheLeaf));
        EXPECT_TRUE(overTheLeaf);
    }
    EXPECT_EQ(run->label(), "gamemenu");
    EXPECT_TRUE(playing(*run, "game2bkMusic"));
}

// "PlayToMe": the left arrow is hidden on page 1 and shown after it, the right one on every
// page; back a page and on again; on page 7 the right arrow ends the book on "gamemenu".
TEST_F(Book2Reading, PlayToMeTurnsByTheArrowsToTheEndOfTheBook) {
    auto run = openBook2("but_play");
    for (int k = 1;; ++k) {
        SCOPED_TRACE("page " + std::to_string(k));
        ASSERT_EQ(page(*run), k);
        ASSERT_EQ(run->frame(), firstFrame + k - 1);
        if (k == 6) {
            songPageMovesOn(*run);
            continue;
        }
        EXPECT_EQ(visible(*run, "butLeft"), k > 1);
        EXPECT_TRUE(visible(*run, "butRight"));
        if (k == 7) break;
        bool overTheLeaf = false;
        if (k == 3) {
            run->tap("butLeft");
            ASSERT_TRUE(turnedTo(*run, firstFrame + 1, overTheLeaf));
            EXPECT_EQ(page(*run), 2);
            run->tap("butRight");
            ASSERT_TRUE(turnedTo(*run, firstFrame + 2, overTheLeaf));
        }
        run->tap("butRight");
        ASSERT_TRUE(turnedTo(*run, firstFrame + k, overTheLeaf));
        EXPECT_TRUE(overTheLeaf);
    }
    run->tap("butRight");
    ASSERT_TRUE(run->advanceUntil([&] { return run->label() == "gamemenu" && !pageTurner::isthePageAnimating; }, 3000));
    EXPECT_EQ(globalSettings::bookToPlay, "menu");
    EXPECT_TRUE(visible(*run, "playGame2"));
    EXPECT_TRUE(playing(*run, "game2bkMusic"));
    EXPECT_FALSE(visible(*run, "mcTurnandroid"));
}

// Automatic turning: each page turns 500 ms after it comes to rest, the song page moves on
// by itself, and page 7 ends the book on "gamemenu", where it stays.
TEST_F(Book2Reading, TheAutomaticTurnComesHalfASecondAfterRest) {
    auto run = std::make_unique<AppRun>(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    globalSettings::b_autoPlay_ReadMode = true;
    run->advance(1000);
    run->tap("playGame2");
    ASSERT_TRUE(run->reach("mommyMenu2", 2000));
    run->tap("but_read");
    ASSERT_TRUE(run->reach("game2", 2000));
    for (int k = 1; k <= 7; ++k) {
        SCOPED_TRACE("page " + std::to_string(k));
        ASSERT_EQ(page(*run), k);
        if (k == 6) {
            songPageMovesOn(*run);
            continue;
        }
        ASSERT_TRUE(run->advanceUntil([&] { return cameToRest(*run) && current(*run)->b_reachActivityEnd; }, 20000));
        const double rest = run->nowMs();
        ASSERT_TRUE(run->advanceUntil([&] { return pageTurner::isthePageAnimating; }, 2000));
        EXPECT_NEAR(run->nowMs() - rest, 500, period + 1);
        ASSERT_TRUE(turned(*run));
    }
    EXPECT_EQ(run->label(), "gamemenu");
    run->advance(3000);
    EXPECT_EQ(run->label(), "gamemenu");
}

// The home road (main::resetAndClearToMenu) out of book 2 at any moment leaves nothing
// playing, and nothing starts later.
TEST_F(Book2Reading, TheHomeRoadOutLeavesNothingPlaying) {
    struct Moment {
        const char* name;
        const char* mode;
        std::function<bool(AppRun&)> reach;
    };
    const Moment moments[] = {
        {"mid-narration", "but_read",
         [](AppRun& run) {
             run.advance(200);
             return !playingOf(run, "book2_text").empty();
         }},
        {"with the music", "but_read",
         [](AppRun& run) { return run.advanceUntil([&] { return playing(run, "game2bkMusic"); }, 5000); }},
        {"mid-song", "but_play",
         [](AppRun& run) {
             for (int k = 0; k < 8 && page(run) < 6; ++k) {
                 run.tap("butRight");
                 run.advanceUntil([] { return !pageTurner::isthePageAnimating; }, 3000);
             }
             return run.advanceUntil([&] { return playing(run, "book2_songx"); }, 3000);
         }},
        {"mid-turn", "but_play",
         [](AppRun& run) {
             const double w = run.stage().width();
             swipe(run, w * 0.8, w * 0.2);
             return pageTurner::isthePageAnimating;
         }},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        auto run = openBook2(m.mode);
        ASSERT_TRUE(m.reach(*run));
        run->app().resetAndClearToMenu();
        run->advance(100);
        EXPECT_EQ(run->host().soundsText(), "sounds none\n");
        EXPECT_FALSE(run->app().mySceneController);
        EXPECT_FALSE(pageTurner::isthePageAnimating);
        EXPECT_EQ(stateOf(*run)["page"], "0");
        run->advance(15000);
        EXPECT_EQ(run->host().soundsText(), "sounds none\n");
        EXPECT_EQ(run->label(), "mommyMenu1");
    }
}

}  // namespace
}  // namespace app::test
