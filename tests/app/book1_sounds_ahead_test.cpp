// Reading book 1 on the real content: the narration of each page plays, and no page after
// the first decodes a sound on the main thread (each page's sounds were decoded when it was
// entered, during the turn to it).

#include "app_host_support.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "runtime/media/sound/sound_system.h"

namespace app::test {
namespace {

class Book1SoundsAhead : public AppScenario {};

TEST_F(Book1SoundsAhead, EveryPageFindsItsSoundsDecoded) {
    if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    AppRun run(realLaunch(480, 800));
    ASSERT_TRUE(run.openBook1());
    rt::SoundBank& bank = run.host().sound().bank();
    auto controller = run.app().mySceneController;
    ASSERT_TRUE(controller);
    auto page = [&] { return controller->currentScene(); };
    std::size_t afterFirstPage = 0;
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("page " + std::to_string(n));
        ASSERT_TRUE(page());
        auto narration = run.app().child<rt::Clip>("readToMe_Text");
        ASSERT_TRUE(narration);
        // Its voice plays.
        ASSERT_TRUE(run.advanceUntil(
            [&] { return narration->soundPositionMs(narration->symbol()->timeline.sounds.front().sound).has_value(); },
            1000));
        if (n == 1) afterFirstPage = bank.decodedOnMainThread();
        ASSERT_TRUE(run.advanceUntil([&] { return page()->b_reachActivityEnd; }, 3000));
        const auto before = page();
        controller->clickedRight();  // the turn forward
        ASSERT_TRUE(run.advanceUntil([&] { return page() && page() != before; }, 5000));
    }
    EXPECT_EQ(bank.decodedOnMainThread(), afterFirstPage);
}

// The chosen book's first page is decoded while the parent picks the reading mode: its voice
// starts without a decode in the frame that starts it.
TEST_F(Book1SoundsAhead, TheFirstPageIsDecodedWhileTheModeIsChosen) {
    if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    AppRun run(realLaunch(480, 800));
    ASSERT_TRUE(run.reach("mommyMenu1", 8000));
    run.tap("playGame1");
    ASSERT_TRUE(run.reach("mommyMenu2", 2000));
    run.advance(500);
    rt::SoundBank& bank = run.host().sound().bank();
    const std::size_t chosen = bank.decodedOnMainThread();
    run.tap("but_read");
    ASSERT_TRUE(run.reach("game1", 2000));
    auto narration = run.app().child<rt::Clip>("readToMe_Text");
    ASSERT_TRUE(narration);
    ASSERT_TRUE(run.advanceUntil(
        [&] { return narration->soundPositionMs(narration->symbol()->timeline.sounds.front().sound).has_value(); },
        1000));
    EXPECT_EQ(bank.decodedOnMainThread(), chosen);
}

}  // namespace
}  // namespace app::test
