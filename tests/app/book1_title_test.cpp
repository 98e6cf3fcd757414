// Book 1's title page on the real content: the child's name and its sparkles, the name
// hotspot, the border's look by mode, and the name clips' move on tall displays.

#include <algorithm>
#include <iterator>
#include <set>

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "book/hotSpotClip.h"
#include "book/pages/book1_title.h"
#include "book/pages/sparkle_Ambient.h"
#include "book/sceneController.h"
#include "runtime/display/text_box.h"
#include "runtime/display/touch.h"

namespace app::test {
namespace {

using gs = globalSettings;

struct Road {
    std::string mode = "PlayToMe";
    std::string name = "Child's Name";
    bool autoPlay = false;
};

class Book1Title : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    // A fresh run at the given display size, on book 1's title page in the road's mode, with
    // the child's name and auto-play as the road says (set as the settings would give them).
    void open(const Road& road, int width = 480, int height = 800) {
        // Each run is a first run of its own.
        run.reset();
        resetAppClassState();
        dataFolder = std::make_unique<TempFolder>();
        Launch launch = realLaunch(width, height);
        launch.dataDir = dataFolder->path();
        run = std::make_unique<AppRun>(launch);
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        gs::UserName = road.name;
        gs::b_autoPlay_ReadMode = road.autoPlay;
        run->tap("playGame1");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        run->tap(road.mode == "ReadToMe" ? "but_read" : "but_play");
        ASSERT_TRUE(run->reach("game1", 2000));
        ASSERT_EQ(gs::MODE, road.mode);
        ASSERT_TRUE(page());
    }
    std::shared_ptr<book1_title> page() {
        auto& controller = run->app().mySceneController;
        return controller ? std::dynamic_pointer_cast<book1_title>(controller->currentScene()) : nullptr;
    }
    std::shared_ptr<rt::Clip> onPage(const std::string& name) {
        auto p = page();
        return p ? p->child<rt::Clip>(name) : nullptr;
    }
    void frame() { run->advance(1000.0 / run->stage().frameRate()); }
    // Frame by frame until the page rests on "activity", noting every page frame shown on the
    // way; false after the limit.
    bool untilAtRest(std::set<int>* seen = nullptr, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            auto p = page();
            if (!p) return false;
            if (seen) seen->insert(p->currentFrame());
            if (p->currentFrame() == book1_title::restingFrame && !p->isPlaying()) return true;
            frame();
        }
        return false;
    }
    void tapOnPage(const std::string& name) {
        auto target = onPage(name);
        ASSERT_TRUE(target) << name;
        const rt::Rect box = target->bounds(run->stage().root().get());
        const rt::Point at{box.x + box.width / 2, box.y + box.height / 2};
        run->stage().queueTouch(0, at, rt::TouchPhase::Press);
        run->stage().queueTouch(0, at, rt::TouchPhase::Release);
        frame();
    }

    std::unique_ptr<TempFolder> dataFolder;
    std::unique_ptr<AppRun> run;
};

// The last page frame shown before the resting frame.
int lastBeforeRest(const std::set<int>& seen) {
    auto it = seen.lower_bound(book1_title::restingFrame);
    return it == seen.begin() ? 0 : *std::prev(it);
}

bool shownAndTouchable(const std::shared_ptr<rt::Clip>& clip) {
    return clip && clip->visible() && clip->touchEnabled() && clip->touchChildren();
}

// Without a real name nothing of the name shows, and the intro ends where the name sparkle
// comes onto the page; with one, the name, its words and its sparkles show and the intro plays
// to the resting frame. The name hotspot is there only to play with a name.
TEST_F(Book1Title, TheNameShowsOnlyWhenTheChildsNameIsSet) {
    struct Case {
        const char* mode;
        const char* name;
        bool shown;
        bool hotspot;
    };
    const Case cases[] = {
        {"PlayToMe", "", false, false},
        {"PlayToMe", "Child's Name", false, false},
        {"PlayToMe", "Sammy", true, true},
        {"ReadToMe", "Sammy", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", name \"" + c.name + "\"");
        open({c.mode, c.name});
        auto p = page();
        auto nameText = onPage("titleText");
        ASSERT_TRUE(nameText);
        auto field = nameText->child<rt::TextBox>("txtBox1");
        auto sentence = nameText->childByName("txtSentence");
        ASSERT_TRUE(field && sentence);

        std::set<int> seen;
        ASSERT_TRUE(untilAtRest(&seen));
        EXPECT_EQ(p->displayText, c.shown);
        EXPECT_EQ(field->text(), c.shown ? c.name : "");
        EXPECT_EQ(sentence->visible(), c.shown);
        // Without a name the page goes from the sparkle's frame straight to rest.
        if (c.shown) {
            EXPECT_EQ(lastBeforeRest(seen), book1_title::restingFrame - 1);
        } else {
            EXPECT_GE(lastBeforeRest(seen), book1_title::nameSparkleFrame - 1);
            EXPECT_LE(lastBeforeRest(seen), book1_title::nameSparkleFrame);
        }
        EXPECT_EQ(p->currentLabel(), "activity");
        EXPECT_EQ(shownAndTouchable(onPage("hotspot_3")), c.hotspot);
        auto ambient = onPage("ambient_sparkle");
        ASSERT_TRUE(ambient);
        EXPECT_EQ(ambient->visible(), c.shown);
        EXPECT_EQ(ambient->isPlaying(), c.shown);
    }
}

// The name sparkles with "animation1" up to 4 characters and "animation2" from 5, counting
// characters, not bytes; the short one also cuts the intro short as it ends. The looping
// sparkle picks the same.
TEST_F(Book1Title, ShortAndLongNamesSparkleTheirOwnWay) {
    struct Case {
        const char* name;
        const char* animation;
        bool introCut;
    };
    const Case cases[] = {
        {"Milo", "animation1", true},
        {"Zo\xC3\xABy", "animation1", true},  // 4 characters in 5 bytes
        {"Sammy", "animation2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({"PlayToMe", c.name});
        std::set<std::string> labels;
        std::set<int> seen;
        for (int i = 0; i < 600 && page()->currentFrame() != book1_title::restingFrame; ++i) {
            seen.insert(page()->currentFrame());
            if (auto sparkle = onPage("sparkleEffoption"); sparkle && sparkle->currentFrame() > 1)
                labels.insert(sparkle->currentLabel());
            frame();
        }
        EXPECT_EQ(labels, std::set<std::string>{c.animation});
        EXPECT_EQ(lastBeforeRest(seen) < book1_title::restingFrame - 1, c.introCut) << lastBeforeRest(seen);

        auto ambient = onPage("ambient_sparkle");
        ASSERT_TRUE(ambient);
        std::string looped;
        for (int i = 0; i < 120 && looped.empty(); ++i) {
            frame();
            if (ambient->currentFrame() > sparkle_Ambient::chooseFrame) looped = ambient->currentLabel();
        }
        EXPECT_EQ(looped, c.animation);
    }
}

// Touching the name plays the name animation: the looping sparkle stops, and the page comes
// back to rest with it playing again, after the whole animation for a long name and at the
// end of the short names' sparkle for a short one. Touches take the hotspot's segments in turn.
TEST_F(Book1Title, TouchingTheNamePlaysTheNameAnimationBackToRest) {
    struct Case {
        const char* name;
        bool toTheEnd;
    };
    const Case cases[] = {{"Sammy", true}, {"Milo", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open({"PlayToMe", c.name});
        ASSERT_TRUE(untilAtRest());
        auto spot = std::dynamic_pointer_cast<hotSpotClip>(onPage("hotspot_3"));
        ASSERT_TRUE(spot);
        EXPECT_EQ(spot->rule().endFrame, spot->totalFrames());
        auto ambient = onPage("ambient_sparkle");
        ASSERT_TRUE(ambient);

        for (const char* segment : {"twinkle", "hooray"}) {
            SCOPED_TRACE(segment);
            tapOnPage("hotspot_3");
            EXPECT_EQ(page()->currentLabel(), "hotspot_3");
            EXPECT_EQ(spot->currentLabel(), segment);
            std::set<int> seen;
            bool stoppedSparkle = false;
            for (int i = 0; i < 400 && page()->currentLabel() == "hotspot_3"; ++i) {
                frame();
                seen.insert(page()->currentFrame());
                if (page()->currentFrame() == 140)
                    stoppedSparkle = ambient->currentFrame() == 1 && !ambient->isPlaying();
            }
            EXPECT_TRUE(stoppedSparkle);
            EXPECT_EQ(seen.count(book1_title::nameAnimationEnd - 1) > 0, c.toTheEnd);
            EXPECT_EQ(page()->currentFrame(), book1_title::restingFrame);
            EXPECT_EQ(page()->currentLabel(), "activity");
            EXPECT_TRUE(ambient->isPlaying());
            EXPECT_TRUE(shownAndTouchable(spot));
            EXPECT_EQ(spot->currentFrame(), 1);
        }
    }
}

// The closed screen stops the looping sparkle with the page.
TEST_F(Book1Title, TheClosedScreenStopsTheSparkle) {
    open({"PlayToMe", "Sammy"});
    ASSERT_TRUE(untilAtRest());
    auto ambient = onPage("ambient_sparkle");
    ASSERT_TRUE(ambient);
    for (int i = 0; i < 70; ++i) frame();
    ASSERT_NE(ambient->currentFrame(), 1);
    page()->gotoCloseScreen();
    EXPECT_EQ(page()->currentLabel(), "activityClose");
    EXPECT_EQ(page()->currentFrame(), book1_title::closedFrame);
    frame();
    EXPECT_FALSE(page()->isPlaying());
    EXPECT_EQ(ambient->currentFrame(), 1);
    EXPECT_FALSE(ambient->isPlaying());
}

// Frames 238 to 256 (a second animation of the table, which the page's own hotspot does not
// play): the sparkle stops on the way and the end brings the page back to rest with it
// playing.
TEST_F(Book1Title, TheSecondAnimationEndsAtRestWithTheSparklePlaying) {
    open({"PlayToMe", "Sammy"});
    ASSERT_TRUE(untilAtRest());
    auto ambient = onPage("ambient_sparkle");
    ASSERT_TRUE(ambient);
    page()->gotoAndPlay(book1_title::nameAnimationEnd + 1);
    bool stoppedSparkle = false;
    for (int i = 0; i < 40 && page()->currentFrame() != book1_title::restingFrame; ++i) {
        frame();
        if (page()->currentFrame() == 250) stoppedSparkle = ambient->currentFrame() == 1 && !ambient->isPlaying();
    }
    EXPECT_TRUE(stoppedSparkle);
    EXPECT_EQ(page()->currentLabel(), "activity");
    EXPECT_FALSE(page()->isPlaying());
    EXPECT_TRUE(ambient->isPlaying());
}

// The border shows its frame 1 in arrow mode and frame 2 otherwise, and never takes touches.
TEST_F(Book1Title, TheBorderShowsArrowModeApart) {
    struct Case {
        const char* mode;
        bool autoPlay;
        int frame;
    };
    const Case cases[] = {{"PlayToMe", false, 1}, {"ReadToMe", false, 2}, {"PlayToMe", true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.autoPlay ? " with auto-play" : ""));
        open({c.mode, "Sammy", c.autoPlay});
        auto border = run->app().child<rt::Clip>("titleBorders");
        ASSERT_TRUE(border);
        frame();
        EXPECT_EQ(border->currentFrame(), c.frame);
        EXPECT_FALSE(border->isPlaying());
        EXPECT_FALSE(border->touchEnabled());
        EXPECT_FALSE(border->touchChildren());
    }
}

// On a display taller than the fitted page the name and both sparkles move down by a third
// of the room above and below it, once; the name hotspot stays and still covers the name.
TEST_F(Book1Title, TheNameClipsMoveDownByAThirdOfTheVerticalMargin) {
    const std::pair<int, int> sizes[] = {{480, 800}, {1080, 2340}, {1536, 2048}};
    for (auto [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const double s = std::min(width / 320.0, height / 480.0);
        const double move = (height - 480 * s) / (3 * s);
        open({"PlayToMe", "Sammy"}, width, height);
        const double placedY = 170;
        auto nameText = onPage("titleText");
        ASSERT_TRUE(nameText);
        EXPECT_NEAR(nameText->y(), placedY + move, 1e-9);

        double sparkleY = -1;
        for (int i = 0; i < 600 && page()->currentFrame() != book1_title::restingFrame; ++i) {
            if (auto sparkle = onPage("sparkleEffoption")) sparkleY = sparkle->y();
            frame();
        }
        EXPECT_NEAR(sparkleY, placedY + move, 1e-9);
        auto ambient = onPage("ambient_sparkle");
        ASSERT_TRUE(ambient);
        // Past a whole loop back to frame 1.
        for (int i = 0; i < 90; ++i) frame();
        EXPECT_NEAR(ambient->y(), placedY + move, 1e-9);
        EXPECT_NEAR(nameText->y(), placedY + move, 1e-9);

        auto spot = onPage("hotspot_3");
        ASSERT_TRUE(spot);
        auto root = run->stage().root().get();
        const rt::Rect area = spot->bounds(root);
        const rt::Rect name = nameText->childByName("txtBox1")->bounds(root);
        EXPECT_LE(area.y, name.y);
        EXPECT_GE(area.y + area.height, name.y + name.height);
    }
}

}  // namespace
}  // namespace app::test
