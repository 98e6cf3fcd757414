// The book controller inside the app, on the fixture's main animation: the shell's calls
// reach the real controller and its page.

#include "app_host_support.h"
#include "book/scene.h"
#include "book/sceneController.h"

namespace app::test {
namespace {

class BookInApp : public AppScenario {};

// Entering a book makes the title page current; the shell's forwarding of "audioFinished" reaches the page; the home road releases the page, the
// prompts and the time-out.
TEST_F(BookInApp, TheShellReachesTheCurrentPageAndTheHomeRoadReleasesIt) {
    AppRun run(fixtureLaunch());
    ASSERT_TRUE(run.openBook1());
    auto controller = run.app().mySceneController;
    ASSERT_TRUE(controller);
    auto page = controller->currentScene();
    ASSERT_TRUE(page);
    EXPECT_EQ(page, run.child("game1_sceneAnim1"));
    EXPECT_FALSE(page->b_reachActivityEnd);

    rt::Event finished("audioFinished", true);
    // The fixture has no narration clips: the page raises the event, which bubbles the same.
    page->dispatchEvent(finished);
    EXPECT_TRUE(page->b_reachActivityEnd);

    run.app().resetAndClearToMenu();
    EXPECT_FALSE(run.app().mySceneController);
    EXPECT_FALSE(controller->currentScene());
    EXPECT_FALSE(sceneController::theidleSounds);
    EXPECT_FALSE(sceneController::thetitleTimeout);
    EXPECT_EQ(page->currentFrame(), 1);
    EXPECT_FALSE(page->b_reachActivityEnd);
}

}  // namespace
}  // namespace app::test
