// Book 2 and its parent controls as the display shows them, against the pictures in
// tests/golden/app: every page at rest at two display sizes, the settings menu open on the
// reading-mode screen of book 2, and the home control open on a page of book 2.

#include "../media/golden.h"
#include "book/scene.h"
#include "book1_roads_support.h"
#include "controls/settingsMenu.h"
#include "shell/returnToMenuOption2.h"

namespace app::test {
namespace {

const std::pair<int, int> sizes[] = {{480, 800}, {1536, 2048}};

std::string sizeName(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

class Book2Golden : public Book1Roads {
protected:
    // The app on book 2's reading-mode screen, "mommyMenu2".
    std::unique_ptr<AppRun> toModeScreen(int width, int height) {
        auto run = std::make_unique<AppRun>(realLaunch(width, height));
        EXPECT_TRUE(*run);
        EXPECT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        run->tap("playGame2");
        EXPECT_TRUE(run->reach("mommyMenu2", 2000));
        return run;
    }
    static std::shared_ptr<scene> current(AppRun& run) {
        auto c = run.app().mySceneController;
        return c ? c->currentScene() : nullptr;
    }
    // The page's intro is over and its narration has ended (the title page loops on).
    static bool cameToRest(AppRun& run) {
        auto s = current(run);
        if (!s || !s->b_reachActivityEnd) return false;
        const std::string label = s->currentLabel();
        return label == "activity" || label == "activity1" || label == "activityloop";
    }
};

// Every page of book 2 a second after it comes to rest in "ReadToMe" (the song page, which
// never rests, 3 s into its song).
TEST_F(Book2Golden, EveryPageAtRest) {
    for (auto [width, height] : sizes) {
        const std::string size = sizeName(width, height);
        SCOPED_TRACE(size);
        auto run = toModeScreen(width, height);
        run->tap("but_read");
        ASSERT_TRUE(run->reach("game2", 2000));
        for (int k = 1; k <= 7; ++k) {
            SCOPED_TRACE("page " + std::to_string(k));
            ASSERT_EQ(run->frame(), 188 + k);
            if (k == 6) {
                run->advance(3000);
            } else {
                ASSERT_TRUE(run->advanceUntil([&] { return cameToRest(*run); }, 20000));
                run->advance(1000);
            }
            EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(),
                                                "app/book2_page" + std::to_string(k) + "_" + size + ".png"));
            if (k == 6) {
                ASSERT_TRUE(run->advanceUntil([&] { return run->frame() == 195; }, 12000));
                continue;
            }
            if (k == 7) break;
            swipeForward(*run);
        }
    }
}

// The settings menu slid out over book 2's reading-mode screen.
TEST_F(Book2Golden, TheOpenSettingsMenu) {
    for (auto [width, height] : sizes) {
        const std::string size = sizeName(width, height);
        SCOPED_TRACE(size);
        auto run = toModeScreen(width, height);
        auto menu = std::dynamic_pointer_cast<settingsMenu>(run->child("theSettingsMenu"));
        ASSERT_TRUE(menu);
        auto opener = menu->childByName("but_settings");
        ASSERT_TRUE(opener);
        const rt::Rect r = opener->bounds(run->stage().root().get());
        const rt::Point at{r.x + r.width / 2, r.y + r.height / 2};
        run->stage().queueTouch(0, at, rt::TouchPhase::Press);
        run->stage().queueTouch(0, at, rt::TouchPhase::Release);
        ASSERT_TRUE(run->advanceUntil(
            [&] { return menu->currentFrame() == settingsMenu::openedFrame && !menu->isAnimating; }, 3000));
        ASSERT_TRUE(menu->isOpen);
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/book2_settingsOpen_" + size + ".png"));
    }
}

// The home control opened by its first tap, over book 2's second page at rest.
TEST_F(Book2Golden, TheOpenHomeControl) {
    for (auto [width, height] : sizes) {
        const std::string size = sizeName(width, height);
        SCOPED_TRACE(size);
        auto run = toModeScreen(width, height);
        run->tap("but_play");
        ASSERT_TRUE(run->reach("game2", 2000));
        swipeForward(*run);
        ASSERT_TRUE(untilAtRest(*run));
        auto control = run->app().child<returnToMenuOption2>("theHomeButtonMc");
        ASSERT_TRUE(control);
        ASSERT_EQ(control->currentFrame(), 1);
        run->tap("theHomeButtonMc");
        ASSERT_TRUE(run->advanceUntil([&] { return control->currentFrame() == 10; }, 1000));
        run->advance(500);
        ASSERT_EQ(control->currentFrame(), 10);
        EXPECT_TRUE(rt::test::matchesGolden(run->host().frame(), "app/book2_homeOpen_" + size + ".png"));
    }
}

}  // namespace
}  // namespace app::test
