// Book 1 left to itself, with the real content on the headless host and fresh data folders:
// the automatic turn, the idle prompts, the title time-out and the parent-menu time-out.

#include "appbase/globalSettings.h"
#include "book1_roads_support.h"

namespace app::test {
namespace {

class Book1Reading : public Book1Roads {
protected:
    static constexpr double period = 1000.0 / 24;
    static int page(AppRun& run) { return std::stoi(stateOf(run)["page"]); }
};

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
