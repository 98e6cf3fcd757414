// Book 1 read through in "ReadToMe" with the real content: on every page a touch on the
// picture itself (not on a touchable thing) sparkles and, once the page has come to rest,
// turns it; the song page moves on by itself; the last page leads to the end-of-book menu.

#include "app_host_support.h"
#include "book/scene.h"
#include "book/sceneController.h"

namespace app::test {
namespace {

class Book1ReadThrough : public AppScenario {};

TEST_F(Book1ReadThrough, ATouchOnThePictureTurnsEveryPageOnceItRests) {
    if (!realContentInstalled()) GTEST_FAIL() << "main.lib is not installed";
    AppRun run(realLaunch(480, 800));
    ASSERT_TRUE(run);
    ASSERT_TRUE(run.openBook1());
    std::vector<int> frames{run.frame()};
    for (int turn = 0; turn < 8 && run.label() != "gamemenu"; ++turn) {
        auto atRest = [&] {
            auto& controller = run.app().mySceneController;
            return controller && controller->currentScene() && controller->currentScene()->b_reachActivityEnd;
        };
        const int before = run.frame();
        // The song page has no resting frame: it moves on by itself.
        if (before != 186) {
            ASSERT_TRUE(run.advanceUntil(atRest, 30000)) << "page on frame " << before;
        }
        // The sky of the picture, where no touchable thing is.
        const rt::Point centre{70, 150};
        run.stage().queueTouch(0, centre, rt::TouchPhase::Press);
        run.stage().queueTouch(0, centre, rt::TouchPhase::Release);
        // Every turn of book 1 runs on its own turn frame, the one into "gamemenu" too.
        ASSERT_TRUE(run.advanceUntil(
            [&] {
                EXPECT_NE(run.frame(), 196) << "book 2's turn frame from frame " << before;
                return run.frame() != before && run.frame() != 188;
            },
            30000))
            << "no turn from frame " << before;
        frames.push_back(run.frame());
    }
    EXPECT_EQ(frames, (std::vector<int>{181, 182, 183, 184, 185, 186, 187, 180}));
}

}  // namespace
}  // namespace app::test
