// The parent-menu time-out on the headless host: it runs on the parent menus, restarts when
// a menu's toggles are made, and once expired keeps the first book quiet.

#include "app_host_support.h"
#include "book/sceneController.h"
#include "sound/idleSounds.h"
#include "sound/titleTimeout.h"

namespace app::test {
namespace {

class ParentMenuTimeout : public AppScenario {
protected:
    std::unique_ptr<AppRun> atMenu() {
        auto run = std::make_unique<AppRun>(fixtureLaunch());
        EXPECT_TRUE(run->reach("mommyMenu1", 5000));
        return run;
    }
    static constexpr double timeoutMs = 300000;
};

TEST_F(ParentMenuTimeout, ExpiresFiveMinutesAfterTheLastMenuWasEntered) {
    auto run = atMenu();
    ASSERT_TRUE(main::MommyMenuTimeout);
    EXPECT_TRUE(main::MommyMenuTimeout->pending());
    run->advance(200000);
    // The reading-mode menu's toggles restart it.
    run->tap("playGame1");
    ASSERT_EQ(run->label(), "mommyMenu2");
    run->advance(timeoutMs - 1000);
    EXPECT_FALSE(titleTimeout::b_timeout);
    run->advance(2000);
    EXPECT_TRUE(titleTimeout::b_timeout);
    EXPECT_EQ(run->label(), "mommyMenu2");
}

TEST_F(ParentMenuTimeout, OnceExpiredTheBookSchedulesNothingUntilTheChildInteracts) {
    for (bool expired : {false, true}) {
        SCOPED_TRACE(expired);
        resetAppClassState();
        auto run = atMenu();
        run->tap("playGame1");
        if (expired) run->advance(timeoutMs + 1000);
        EXPECT_EQ(titleTimeout::b_timeout, expired);
        run->tap("but_read");
        ASSERT_EQ(run->label(), "game1");
        EXPECT_FALSE(main::MommyMenuTimeout);
        ASSERT_TRUE(sceneController::theidleSounds && sceneController::thetitleTimeout);
        // The page's first start requests (narration ended, the page playable).
        sceneController::theidleSounds->startTimer();
        sceneController::thetitleTimeout->startTimer();
        EXPECT_EQ(sceneController::theidleSounds->pending(), !expired);
        EXPECT_EQ(sceneController::thetitleTimeout->pending(), !expired);
    }
}

}  // namespace
}  // namespace app::test
