// Book 1 read through the app on the headless host with the real content, each run on a
// fresh data folder: the state line's page fields, turning by swipe and arrow, the end of
// the book on "gamemenu" and the way back from it, and leaving the book at any moment.

#include <fstream>

#include "../host/child_process.h"
#include "../media/golden.h"
#include "appbase/globalSettings.h"
#include "book1_roads_support.h"

namespace app::test {
namespace {

TEST_F(Book1Roads, TheStateLineNamesTheOpenPage) {
    auto run = std::make_unique<AppRun>(realLaunch());
    ASSERT_TRUE(run->reach("mommyMenu1", 10000));
    EXPECT_EQ(stateOf(*run)["page"], "0");
    EXPECT_EQ(stateOf(*run)["pageLabel"], "");
    ASSERT_TRUE(run->openBook1("but_play"));
    EXPECT_EQ(stateOf(*run)["page"], "1");
    // The intro, then the resting frame's label.
    EXPECT_FALSE(atRest(*run));
    EXPECT_TRUE(untilAtRest(*run));

    swipeForward(*run);
    EXPECT_EQ(run->frame(), 182);
    EXPECT_EQ(stateOf(*run)["page"], "2");

    run->app().resetAndClearToMenu();
    run->advance(100);
    EXPECT_EQ(stateOf(*run)["page"], "0");
    EXPECT_EQ(stateOf(*run)["pageLabel"], "");
}

// A swipe turns a page only when it is longer than 50 px per 320 px of display width: 120 px
// on a display 768 wide.
TEST_F(Book1Roads, SwipesTurnOnlyBeyondTheThreshold) {
    struct Case {
        double from, to;
        int frame;  // where the book stands afterwards, from page 2 (frame 182)
    };
    const Case cases[] = {
        {500, 380, 182},  // 120 px to the left: nothing
        {500, 379, 183},  // 121: the next page
        {300, 420, 182},  // 120 px to the right: nothing
        {300, 421, 181},  // 121: the previous page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        auto run = openBook("but_play", 768, 1024);
        swipeForward(*run);
        ASSERT_EQ(run->frame(), 182);
        swipe(*run, c.from, c.to);
        EXPECT_TRUE(turned(*run));
        EXPECT_EQ(run->frame(), c.frame);
        EXPECT_EQ(stateOf(*run)["page"], std::to_string(c.frame - 180));
    }
}

// In "PlayToMe" the arrows show: the left one on every page but the first, the right one on
// every page, and on the last it ends the book: a turn over book 1's page-turn frame (not
// book 2's, although "gamemenu" has already been entered for the snapshot) to "gamemenu",
// where the music plays.
TEST_F(Book1Roads, TheArrowsAndTheEndOfTheBook) {
    auto run = openBook("but_play");
    for (int page = 1;; ++page) {
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_EQ(run->frame(), 180 + page);
        EXPECT_EQ(visible(*run, "butLeft"), page > 1);
        EXPECT_TRUE(visible(*run, "butRight"));
        if (page == 7) break;
        if (page == 3) {
            // Back a page and on again.
            run->tap("butLeft");
            ASSERT_TRUE(turned(*run));
            ASSERT_EQ(run->frame(), 182);
            EXPECT_TRUE(visible(*run, "butLeft"));
            run->tap("butRight");
            ASSERT_TRUE(turned(*run));
            ASSERT_EQ(run->frame(), 183);
        }
        run->tap("butRight");
        ASSERT_TRUE(turned(*run));
    }
    run->tap("butRight");
    bool sawBook2 = false, onTurnFrame = false, sawCoverControl = false;
    ASSERT_TRUE(run->advanceUntil(
        [&] {
            sawBook2 = sawBook2 || run->child("closeDialogGame2") || run->label() == "PageTurnFrame_2";
            // A release build never shows the cover-simulation control, also not over the leaf.
            sawCoverControl = sawCoverControl || visible(*run, "but");
            onTurnFrame = onTurnFrame || run->label() == "PageTurnFrame_1";
            return run->label() == "gamemenu" && !pageTurner::isthePageAnimating;
        },
        3000));
    EXPECT_TRUE(onTurnFrame);
    EXPECT_FALSE(sawBook2);
    EXPECT_FALSE(sawCoverControl);
    EXPECT_EQ(globalSettings::bookToPlay, "menu");
    EXPECT_TRUE(visible(*run, "playGame1"));
    EXPECT_TRUE(playing(*run, "game1bkMusic"));
    EXPECT_FALSE(visible(*run, "mcTurnandroid"));
    // The controller stays for the title time-out, on its reset last page.
    EXPECT_EQ(stateOf(*run)["page"], "7");
}

// The app going to the background holds a turn where it is; back in the foreground the
// turn plays on and completes once.
TEST_F(Book1Roads, DeactivationHoldsATurnWhereItStands) {
    auto run = openBook("but_play");
    const double w = run->stage().width();
    swipe(*run, w * 0.8, w * 0.2);
    ASSERT_TRUE(pageTurner::isthePageAnimating);
    auto turner = run->app().child<rt::Clip>("mcTurnandroid");
    ASSERT_TRUE(turner);
    run->stage().queueActivation(false);
    run->advance(100);
    const int held = turner->currentFrame();
    run->advance(2000);
    EXPECT_EQ(turner->currentFrame(), held);
    EXPECT_EQ(run->label(), "PageTurnFrame_1");
    run->stage().queueActivation(true);
    EXPECT_TRUE(turned(*run));
    EXPECT_EQ(run->frame(), 182);
    run->advance(2000);
    EXPECT_EQ(run->frame(), 182);
    EXPECT_EQ(stateOf(*run)["page"], "2");
}

// From "gamemenu": the title time-out brings the same book back on its title page with the
// same controller; a book button opens that book with a fresh one.
TEST_F(Book1Roads, TheWaysOutOfTheEndOfTheBookMenu) {
    struct Case {
        const char* way;
        const char* label;
        bool sameController;
    };
    const Case cases[] = {
        {"title time-out", "game1", true},
        {"playGame1", "game1", false},
        {"playGame2", "game2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        auto run = openBook("but_read");
        ASSERT_TRUE(toTheEndOfTheBook(*run));
        const auto controller = run->app().mySceneController;
        ASSERT_TRUE(controller);
        const double entered = run->nowMs();
        if (c.sameController) {
            ASSERT_TRUE(run->advanceUntil([&] { return run->label() != "gamemenu"; }, 301000));
            EXPECT_NEAR(run->nowMs() - entered, 300000, 100);
        } else {
            run->advance(1000);
            run->tap(c.way);
        }
        run->advance(100);
        EXPECT_EQ(run->label(), c.label);
        EXPECT_EQ(globalSettings::bookToPlay, c.label);
        EXPECT_EQ(stateOf(*run)["page"], "1");
        EXPECT_EQ(run->app().mySceneController == controller, c.sameController);
        // The time-out shows the title page at rest at once; a book button starts it afresh.
        EXPECT_EQ(atRest(*run), c.sameController);
        // The book turns on as before.
        swipeForward(*run);
        EXPECT_EQ(stateOf(*run)["page"], "2");
        EXPECT_EQ(run->frame(), std::string(c.label) == "game1" ? 182 : 190);
    }
}

// Narration off: no page speaks (the song page still sings); music off: no page and not the end-of-book menu plays the
// music. With both on, both are heard on the same road.
TEST_F(Book1Roads, NarrationOffAndMusicOffStaySilent) {
    struct Case {
        const char* settings;
        bool narration, music;
    };
    const Case cases[] = {{"both on", true, true}, {"narration off", false, true}, {"music off", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        auto run = std::make_unique<AppRun>(realLaunch());
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        globalSettings::b_NarratorOn = c.narration;
        globalSettings::BG_Ground_Music_ON = c.music;
        ASSERT_TRUE(run->openBook1("but_play"));
        // Pages (and "gamemenu") on which narration and music were heard.
        int spoken = 0, withMusic = 0;
        for (int k = 1; k <= 8; ++k) {
            bool spoke = false, music = false;
            run->advanceUntil(
                [&] {
                    spoke = spoke || !playingOf(*run, "book1_text").empty();
                    music = music || playing(*run, "game1bkMusic");
                    return false;
                },
                3000);
            spoken += spoke;
            withMusic += music;
            if (k < 8) swipeForward(*run);
        }
        ASSERT_EQ(run->label(), "gamemenu");
        // Every page but the song page, whose song is no narration.
        EXPECT_EQ(spoken, c.narration ? 6 : 0);
        if (c.music) {
            EXPECT_GT(withMusic, 1);
        } else {
            EXPECT_EQ(withMusic, 0);
        }
        EXPECT_EQ(playing(*run, "game1bkMusic"), c.music) << "on \"gamemenu\"";
    }
}

// The home control's road (main::resetAndClearToMenu) leaves the book at any moment with
// nothing left playing; Back quits from the same moments.
TEST_F(Book1Roads, LeavingTheBookAtAnyMomentLeavesNothingPlaying) {
    struct Moment {
        const char* name;
        const char* mode;
        std::function<bool(AppRun&)> reach;
    };
    const Moment moments[] = {
        {"mid-narration", "but_read",
         [](AppRun& run) {
             run.advance(200);
             return !voicesOf(run).empty() && run.label() == "game1";
         }},
        {"with the music", "but_read",
         [](AppRun& run) { return run.advanceUntil([&] { return playing(run, "game1bkMusic"); }, 5000); }},
        {"during a prompt", "but_play",
         [](AppRun& run) {
             return untilAtRest(run) &&
                    run.advanceUntil([&] { return !playingOf(run, "turn_the_page").empty(); }, 11000);
         }},
        {"mid-turn", "but_play",
         [](AppRun& run) {
             const double w = run.stage().width();
             swipe(run, w * 0.8, w * 0.2);
             return run.label() == "PageTurnFrame_1" && pageTurner::isthePageAnimating;
         }},
    };
    for (bool back : {false, true})
        for (const Moment& m : moments) {
            SCOPED_TRACE(std::string(m.name) + (back ? ", Back" : ", home"));
            auto run = openBook(m.mode);
            ASSERT_TRUE(m.reach(*run));
            if (back) {
                run->key(rt::keys::back);
                EXPECT_TRUE(run->quit());
                continue;
            }
            run->app().resetAndClearToMenu();
            run->advance(100);
            EXPECT_EQ(run->host().soundsText(), "sounds none\n");
            EXPECT_FALSE(run->app().mySceneController);
            EXPECT_FALSE(pageTurner::isthePageAnimating);
            // Nothing starts later either: the music delay, a turn's end, a prompt.
            run->advance(15000);
            EXPECT_EQ(run->host().soundsText(), "sounds none\n");
            EXPECT_EQ(run->label(), "mommyMenu1");
        }
}

// The program itself on the road to book 1 by taps at display points (the parent menu's
// "Balloon Party", then "Read To Me" or "Play To Me"), as a script reads the page and hears
// the narration.
TEST_F(Book1Roads, TheProgramsRoadToBook1) {
    struct Case {
        const char* mode;
        const char* tap;
        const char* narration;
    };
    const Case cases[] = {{"ReadToMe", "tap 240 475", "book1_textRead_title"},
                          {"PlayToMe", "tap 240 590", "book1_textPlay_title"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TempFolder folder;
        const std::string script = (folder.path() / "road.txt").string();
        // A first start: the play tips dialog's "Close" first.
        std::ofstream(script) << "wait 9000\ntap 344 515\nwait 200\ntap 120 340\nwait 1500\n"
                              << c.tap << "\nwait 200\nstate\nsounds\nquit\n";
        auto r = host::test::runChild({std::string(STORYBOOK_BINARY_DIR) + "/storybook", "--headless", "--script",
                                       script, "--data-dir", (folder.path() / "data").string(), "--size", "480x800"},
                                      {}, folder.path().string(), std::chrono::seconds(60));
        ASSERT_TRUE(r.started);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(
            r.out.find("label=game1 bookToPlay=game1 MODE=" + std::string(c.mode) + " launchNum=1 page=1 pageLabel="),
            std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("sound name=" + std::string(c.narration) + " pos="), std::string::npos) << r.out;
    }
}

// Every page of book 1 at rest in "ReadToMe" (the song page, which never rests, 3 s into its
// song), and one frame in the middle of a turn, at two display sizes.
TEST_F(Book1Roads, GoldenPages) {
    const std::pair<int, int> sizes[] = {{480, 800}, {1536, 2048}};
    for (auto [width, height] : sizes) {
        const std::string size = std::to_string(width) + "x" + std::to_string(height);
        SCOPED_TRACE(size);
        auto run = openBook("but_read", width, height);
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE("page " + std::to_string(k));
            ASSERT_EQ(run->frame(), 180 + k);
            if (k == 6) {
                run->advance(3000);
            } else {
                ASSERT_TRUE(untilAtRest(*run));
                run->advance(1000);
            }
            EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(),
                                                "app/book1_page" + std::to_string(k) + "_" + size + ".png"));
            if (k == 6) {
                ASSERT_TRUE(run->advanceUntil([&] { return run->frame() == 187; }, 12000));
                continue;
            }
            if (k == 7) break;
            const double w = run->stage().width();
            swipe(*run, w * 0.8, w * 0.2);
            if (k == 2) {
                // The leaf half way over, between page 2 and page 3.
                auto turner = run->app().child<rt::Clip>("mcTurnandroid");
                ASSERT_TRUE(run->advanceUntil([&] { return turner->currentFrame() >= 6; }, 2000));
                EXPECT_EQ(turner->currentFrame(), 6);
                EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/book1_turn_" + size + ".png"));
            }
            ASSERT_TRUE(turned(*run));
        }
    }
}

}  // namespace
}  // namespace app::test
