// A book left lets its decoded sounds and the renderer's kept pictures of shapes go once the
// menu has settled (the bank keeps only a few sounds, used last), and opening it again
// decodes them ahead of the pages as the first time.

#include "app_host_support.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "runtime/base/free_memory.h"
#include "runtime/media/render/renderer.h"
#include "runtime/media/sound/sound_system.h"

namespace app::test {
namespace {

class SoundsAfterABook : public AppScenario {};

std::string narrationOf(AppRun& run) {
    auto narration = run.app().child<rt::Clip>("readToMe_Text");
    return narration ? narration->symbol()->timeline.sounds.front().sound : std::string();
}

TEST_F(SoundsAfterABook, LeavingABookLetsItsSoundsAndPicturesGoAndOpeningItAgainDecodesThemAhead) {
    if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    AppRun run(realLaunch(480, 800));
    ASSERT_TRUE(run.openBook1());
    rt::SoundBank& bank = run.host().sound().bank();
    auto controller = run.app().mySceneController;
    ASSERT_TRUE(controller);
    std::vector<std::string> narrations;
    for (int n = 1; n <= 3; ++n) {
        auto page = controller->currentScene();
        ASSERT_TRUE(page);
        narrations.push_back(narrationOf(run));
        ASSERT_FALSE(narrations.back().empty());
        ASSERT_TRUE(run.advanceUntil([&] { return page->b_reachActivityEnd; }, 30000));
        controller->clickedRight();
        ASSERT_TRUE(run.advanceUntil([&] { return controller->currentScene() != page; }, 5000));
    }
    const std::size_t reading = bank.decodedBytes();
    for (const auto& name : narrations) EXPECT_TRUE(bank.has(name)) << name;

    // Home, as the home control does; the release comes once the menu has settled.
    run.app().resetAndClearToMenu();
    ASSERT_TRUE(run.reach("mommyMenu1", 4000));
    // The menu's frames lay its shapes down from kept pictures until the release; then they
    // are drawn, pictured again and laid down as before.
    auto& renderer = run.host().renderer();
    const double period = 1000.0 / 24;
    int releasedAt = -1, reusedAgainAt = -1;
    for (int i = 0; i * period < rt::SettledMemoryRelease::settleMs + 1000; ++i) {
        run.advance(period);
        const auto stats = renderer.lastStats();
        if (releasedAt < 0 && stats.shapePicturesReused == 0 && stats.shapePicturesMade == 0) releasedAt = i;
        if (releasedAt >= 0 && reusedAgainAt < 0 && stats.shapePicturesReused > 0) reusedAgainAt = i;
    }
    ASSERT_GE(releasedAt, 0) << "the kept pictures were not let go";
    EXPECT_GE(releasedAt * period, rt::SettledMemoryRelease::settleMs - 4 * period);
    EXPECT_LE(reusedAgainAt - releasedAt, 3);
    // The pages read go; the first page's stays, held for the next opening of the chosen book.
    EXPECT_TRUE(bank.has(narrations.front()));
    for (std::size_t i = 1; i < narrations.size(); ++i) EXPECT_FALSE(bank.has(narrations[i])) << narrations[i];
    EXPECT_LT(bank.decodedBytes(), reading / 2) << "while reading " << reading;

    // The first page's narration is decoded again while the mode is chosen, off the main thread.
    const std::size_t decodesBefore = bank.decodedOnMainThread();
    ASSERT_TRUE(run.openBook1());
    auto narration = run.app().child<rt::Clip>("readToMe_Text");
    ASSERT_TRUE(narration);
    ASSERT_TRUE(run.advanceUntil([&] { return narration->soundPositionMs(narrations.front()).has_value(); }, 1000));
    EXPECT_EQ(bank.decodedOnMainThread(), decodesBefore);
}

}  // namespace
}  // namespace app::test
