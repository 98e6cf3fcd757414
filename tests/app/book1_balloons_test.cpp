// Book 1's balloon page on the real content (content/main.lib), alone on a stage in
// "PlayToMe" with narration on: its frame table acting on the authored page, the balloons'
// colours through resets and pops, and its hotspots, touched through the stage's touch input.

#include <cmath>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "appbase/globalSettings.h"
#include "book/hotSpot.h"
#include "book/hotSpotBalloonClip.h"
#include "book/hotSpotClip.h"
#include "book/pages/b1_s1_balloons2.h"
#include "book/pages/book1Pages.h"
#include "book/pages/book1_scene1.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/symbol.h"
#include "runtime/display/touch.h"
#include "shell/appClasses.h"

namespace app::test {
namespace {

class Book1Balloons : public StageAppTest {
protected:
    Book1Balloons() {
        registerAppClasses(rt::ClassRegistry::global());
        rt::LoadOptions options;
        options.classes = &rt::ClassRegistry::global();
        auto loaded = rt::loadLibraryFile(STORYBOOK_SOURCE_DIR "/content/main.lib", options);
        if (!loaded) ADD_FAILURE() << loaded.error();
        else library = loaded.value();
        globalSettings::MODE = "PlayToMe";
        globalSettings::b_NarratorOn = true;
    }
    ~Book1Balloons() override { stage.root()->removeChildren(); }

    // A new page object on the stage, on its frame 1 as the book shows it during the words.
    std::shared_ptr<book1_scene1> newPage() {
        auto page = library ? std::dynamic_pointer_cast<book1_scene1>(library->makeClip("book1_scene1")) : nullptr;
        if (!page) {
            ADD_FAILURE() << "book1_scene1 is not its page class";
            return nullptr;
        }
        stage.root()->addChild(page);
        driver.frames(1);
        return page;
    }
    // The intro played to its end, as the words' end sets it going.
    void playIntro(book1_scene1& page) {
        page.gotoAndPlay(2);
        for (int i = 0; i < 200 && page.isPlaying(); ++i) driver.frames(1);
    }
    // Plays on until the page stops; the frames it showed, in order.
    std::vector<int> untilStopped(book1_scene1& page, int limit = 200) {
        std::vector<int> shown;
        for (int i = 0; i < limit && page.isPlaying(); ++i) {
            driver.frames(1);
            shown.push_back(page.currentFrame());
        }
        return shown;
    }
    static std::shared_ptr<b1_s1_balloons2> balloon(const rt::Clip& page, int n) {
        return page.child<b1_s1_balloons2>("balloon" + std::to_string(n));
    }
    // What a balloon shows at rest: its label, on the label's own frame, stopped.
    static std::string restingColour(const b1_s1_balloons2& b) {
        const auto frame = b.resolveFrame(b.currentLabel());
        if (b.isPlaying() || !frame || *frame != b.currentFrame()) return "(not at rest)";
        return b.currentLabel();
    }
    void tapAt(rt::Point p) {
        stage.queueTouch(1, p, rt::TouchPhase::Press);
        stage.queueTouch(1, p, rt::TouchPhase::Release);
        driver.frames(1);
    }
    void tapOn(const rt::Clip& page, const std::string& name) {
        auto target = page.childByName(name);
        ASSERT_TRUE(target) << name;
        const rt::Rect box = target->bounds(stage.root().get());
        tapAt({box.x + box.width / 2, box.y + box.height / 2});
    }

    std::shared_ptr<const rt::Library> library;
};

TEST_F(Book1Balloons, TheIntroComesToRestOnActivityWithTheBalloonsInTheirOwnColours) {
    auto page = newPage();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->currentFrame(), 1);
    EXPECT_FALSE(page->isPlaying());
    EXPECT_EQ(page->totalFrames(), 436);
    // Before their first colour the balloons are empty: the intro draws its own.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(balloon(*page, n)) << n;
        EXPECT_EQ(balloon(*page, n)->currentFrame(), 1);
        EXPECT_FALSE(balloon(*page, n)->initme);
        EXPECT_EQ(balloon(*page, n)->numChildren(), 0);
    }

    playIntro(*page);
    EXPECT_EQ(page->currentFrame(), book1::scene1Frames.resting);
    EXPECT_EQ(page->currentLabel(), "activity");
    EXPECT_FALSE(page->isPlaying());
    EXPECT_TRUE(page->b_reachActivityEnd);
    // hotspot_1, _2, _3, _6 and the restart control.
    EXPECT_EQ(page->lstHotSpots.size(), 5u);
    const char* own[] = {"green", "pink", "purple"};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(balloon(*page, n)->initme);
        EXPECT_EQ(balloon(*page, n)->currentColor, own[n - 1]);
        EXPECT_EQ(restingColour(*balloon(*page, n)), own[n - 1]);
    }
}

// Each hotspot animation starts at its label and ends on its table frame back on "activity",
// with every moving thing of the page where it rests (the balloons and ambients move on
// their own).
TEST_F(Book1Balloons, EachHotspotAnimationEndsBackOnActivityInTheRestingPose) {
    auto page = newPage();
    ASSERT_TRUE(page);
    playIntro(*page);
    ASSERT_EQ(page->currentLabel(), "activity");

    struct Pose {
        double x, y, sx, sy, rotation, alpha;
    };
    auto poses = [&] {
        std::vector<Pose> all;
        for (int i = 0; i < page->numChildren(); ++i) {
            auto c = page->childAt(i);
            const std::string& name = c->name();
            if (name.starts_with("ambient_") || name.starts_with("balloon")) continue;
            all.push_back({c->x(), c->y(), c->scaleX(), c->scaleY(), std::remainder(c->rotation(), 360.0), c->alpha()});
        }
        return all;
    };
    const std::vector<Pose> resting = poses();

    struct Animation {
        const char* label;
        int first;
        int end;
    };
    const Animation animations[] = {{"hotspot_1", 130, 192}, {"hotspot_2", 193, 216}, {"hotspot_3", 217, 267},
                                    {"hotspot_4", 268, 322}, {"hotspot_5", 323, 373}, {"hotspot_6", 374, 436}};
    for (const Animation& a : animations) {
        SCOPED_TRACE(a.label);
        page->gotoAndPlay(a.label);
        EXPECT_EQ(page->currentFrame(), a.first);
        std::vector<Pose> beforeEnd;
        std::vector<int> shown;
        for (int i = 0; i < 120 && page->isPlaying(); ++i) {
            if (page->currentFrame() == a.end - 1) beforeEnd = poses();
            driver.frames(1);
            shown.push_back(page->currentFrame());
        }
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown.back(), book1::scene1Frames.resting);
        EXPECT_EQ(shown[shown.size() - 2], a.end - 1) << "the animation ran to its end frame and no further";
        EXPECT_EQ(page->currentLabel(), "activity");
        EXPECT_FALSE(page->isPlaying());
        ASSERT_EQ(beforeEnd.size(), resting.size());
        for (std::size_t i = 0; i < resting.size(); ++i) {
            SCOPED_TRACE("child " + std::to_string(i));
            EXPECT_NEAR(beforeEnd[i].x, resting[i].x, 0.5);
            EXPECT_NEAR(beforeEnd[i].y, resting[i].y, 0.5);
            EXPECT_NEAR(beforeEnd[i].sx, resting[i].sx, 0.01);
            EXPECT_NEAR(beforeEnd[i].sy, resting[i].sy, 0.01);
            EXPECT_NEAR(beforeEnd[i].rotation, resting[i].rotation, 0.5);
            EXPECT_NEAR(beforeEnd[i].alpha, resting[i].alpha, 0.01);
        }
    }
}

TEST_F(Book1Balloons, TheClosedCoverFrameStopsAndShowsTheBalloonsAtRest) {
    auto page = newPage();
    ASSERT_TRUE(page);
    playIntro(*page);
    page->gotoAndPlay(126);
    untilStopped(*page);
    EXPECT_EQ(page->currentFrame(), 129);
    EXPECT_EQ(page->currentLabel(), "activityClose");
    EXPECT_EQ(restingColour(*balloon(*page, 1)), "green");
}

TEST_F(Book1Balloons, PoppingBalloon1ThreeTimesCyclesItsColourAtEachNextReset) {
    auto page = newPage();
    ASSERT_TRUE(page);
    playIntro(*page);
    std::vector<std::string> shown = {restingColour(*balloon(*page, 1))};
    for (int pop = 0; pop < 3; ++pop) {
        SCOPED_TRACE(pop);
        page->gotoAndPlay("hotspot_3");
        // At the pop the balloon plays the pop of the colour it showed.
        while (page->currentFrame() < 219 && page->isPlaying()) driver.frames(1);
        ASSERT_EQ(page->currentFrame(), 219);
        driver.frames(1);
        EXPECT_TRUE(balloon(*page, 1)->isPlaying());
        EXPECT_EQ(balloon(*page, 1)->currentLabel(), shown.back());
        untilStopped(*page);
        ASSERT_EQ(page->currentLabel(), "activity");
        shown.push_back(restingColour(*balloon(*page, 1)));
        // The others keep their own colours.
        EXPECT_EQ(restingColour(*balloon(*page, 2)), "pink");
        EXPECT_EQ(restingColour(*balloon(*page, 3)), "purple");
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"green", "pink", "purple", "green"}));

    // A new page object starts afresh.
    page->removeFromParent();
    auto again = newPage();
    ASSERT_TRUE(again);
    playIntro(*again);
    EXPECT_EQ(restingColour(*balloon(*again, 1)), "green");
}

// The page's own actions, each on its frame: a pop shows only at the next reset, and every
// reset frame brings the popped balloon back in its next colour.
TEST_F(Book1Balloons, ThePopsAndTheResetsFallOnTheirFrames) {
    struct Pop {
        int frame;
        int balloon;
        const char* next;
    };
    const Pop pops[] = {{219, 1, "pink"}, {274, 2, "purple"}, {324, 3, "green"}};
    for (const Pop& p : pops) {
        SCOPED_TRACE(p.frame);
        auto page = newPage();
        ASSERT_TRUE(page);
        playIntro(*page);
        const std::string before = restingColour(*balloon(*page, p.balloon));
        page->gotoAndStop(p.frame - 1);
        page->play();
        while (page->currentFrame() < p.frame) driver.frames(1);
        ASSERT_EQ(page->currentFrame(), p.frame);
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(balloon(*page, n)->isPlaying(), n == p.balloon) << n;
        EXPECT_EQ(balloon(*page, p.balloon)->currentColor, p.next);
        EXPECT_EQ(balloon(*page, p.balloon)->currentLabel(), before);
        page->removeFromParent();
    }

    for (int reset : {125, 129, 133, 193, 374}) {
        SCOPED_TRACE(reset);
        auto page = newPage();
        ASSERT_TRUE(page);
        playIntro(*page);
        balloon(*page, 2)->playPop();
        driver.frames(3);
        ASSERT_EQ(restingColour(*balloon(*page, 2)), "(not at rest)");
        // Straight from "activity", or, for the resting frame itself, from the frame before it.
        if (reset == book1::scene1Frames.resting) page->gotoAndStop(reset - 1);
        page->gotoAndStop(reset);
        EXPECT_EQ(restingColour(*balloon(*page, 2)), "purple");
        EXPECT_EQ(restingColour(*balloon(*page, 1)), "green");
        page->removeFromParent();
    }
}

// The balloon clip on its own: init keeps the first colour only, the pop's end frames stop
// it, and the last pop's end goes round to green.
TEST_F(Book1Balloons, TheBalloonClipKeepsItsFirstColourAndEndsEachPop) {
    auto b = library ? std::dynamic_pointer_cast<b1_s1_balloons2>(library->makeClip("b1_s1_balloons2")) : nullptr;
    ASSERT_TRUE(b);
    stage.root()->addChild(b);
    driver.frames(1);
    EXPECT_TRUE(b->currentColor.empty());
    b->init("purple");
    b->init("green");
    EXPECT_EQ(b->currentColor, "purple");
    EXPECT_EQ(restingColour(*b), "purple");

    struct Step {
        const char* colourAfter;
        int popEnd;
        const char* shownAtEnd;
    };
    const Step steps[] = {{"green", b1_s1_balloons2::purplePopEnd, "green"},
                          {"pink", b1_s1_balloons2::greenPopEnd, "green"},
                          {"purple", b1_s1_balloons2::pinkPopEnd, "pink"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.colourAfter);
        b->playPop();
        EXPECT_EQ(b->currentColor, s.colourAfter);
        std::vector<int> frames;
        for (int i = 0; i < 60 && b->isPlaying(); ++i) {
            driver.frames(1);
            frames.push_back(b->currentFrame());
        }
        EXPECT_FALSE(b->isPlaying());
        ASSERT_GE(frames.size(), 2u);
        // The last pop's end frame goes on to "green" at once.
        const int lastShown = s.popEnd == b1_s1_balloons2::purplePopEnd ? *b->resolveFrame("green") : s.popEnd;
        EXPECT_EQ(frames.back(), lastShown);
        EXPECT_EQ(b->currentLabel(), s.shownAtEnd);
        b->init("green");
        EXPECT_EQ(restingColour(*b), s.colourAfter);
    }
}

// The hotspot clips of the page: their symbols' classes, and their segments each starting
// with its sound and ending where the clip's rule ends it.
TEST_F(Book1Balloons, TheHotspotsAreTheTableClipsWithASoundInEverySegment) {
    auto page = newPage();
    ASSERT_TRUE(page);
    struct Spot {
        const char* name;
        const char* ruleSymbol;  // null: the balloon sound clip
        std::vector<std::pair<int, int>> segments;
    };
    const Spot spots[] = {
        {"hotspot_1", "hotspotmc_1_b1_s1", {{2, 7}, {8, 20}, {21, 41}}},
        {"hotspot_2", "hotspotmc_2_b1_s1", {{2, 7}, {8, 21}, {22, 60}}},
        {"hotspot_3", nullptr, {{3, 15}, {16, 28}, {29, 41}}},
        {"hotspot_6", "hotspotmc_3_b1_s2", {{2, 7}, {8, 20}}},
    };
    for (const Spot& s : spots) {
        SCOPED_TRACE(s.name);
        auto clip = page->child<rt::Clip>(s.name);
        ASSERT_TRUE(clip);
        if (s.ruleSymbol) {
            auto spot = std::dynamic_pointer_cast<hotSpotClip>(clip);
            ASSERT_TRUE(spot);
            EXPECT_STREQ(spot->rule().symbol, s.ruleSymbol);
        } else {
            EXPECT_TRUE(std::dynamic_pointer_cast<hotSpotBalloonClip>(clip));
        }
        const rt::ClipTimeline& t = clip->symbol()->timeline;
        ASSERT_EQ(t.labels.size(), s.segments.size());
        for (std::size_t i = 0; i < s.segments.size(); ++i) {
            EXPECT_EQ(t.labels[i].frame, s.segments[i].first);
            bool sounded = false;
            for (const rt::SoundSpan& span : t.sounds)
                sounded = sounded || (span.firstFrame == s.segments[i].first && span.lastFrame == s.segments[i].second);
            EXPECT_TRUE(sounded) << "segment " << i;
        }
    }
}

// Touching each hotspot plays its animation, which ends back on "activity" with the hotspot
// touchable again.
TEST_F(Book1Balloons, EveryHotspotTouchedPlaysItsAnimationBackToActivity) {
    auto page = newPage();
    ASSERT_TRUE(page);
    playIntro(*page);
    struct Touch {
        const char* hotspot;
        int first, end;
    };
    const Touch touches[] = {{"hotspot_1", 130, 192}, {"hotspot_2", 193, 216}, {"hotspot_6", 374, 436}};
    for (const Touch& t : touches) {
        SCOPED_TRACE(t.hotspot);
        tapOn(*page, t.hotspot);
        EXPECT_GE(page->currentFrame(), t.first);
        EXPECT_LT(page->currentFrame(), t.end);
        auto spot = page->child<rt::Clip>(t.hotspot);
        EXPECT_FALSE(spot->touchEnabled());
        untilStopped(*page);
        EXPECT_EQ(page->currentLabel(), "activity");
        EXPECT_TRUE(spot->touchEnabled());
    }
}

// With narration on, every second touch on the balloons speaks and sends the page to the
// balloon of the segment; the others pop balloon 1 at once.
TEST_F(Book1Balloons, TheBalloonHotspotsPassesReachTheirBalloons) {
    auto page = newPage();
    ASSERT_TRUE(page);
    playIntro(*page);
    struct Touch {
        const char* heldOn;  // the label the page waits on for the word; null: none
        int popped;
    };
    const Touch touches[] = {{nullptr, 1},     {"hotspot_4", 2}, {nullptr, 1},
                             {"hotspot_3", 1}, {nullptr, 1},     {"hotspot_5", 3}};
    const rt::Point onBalloons = {190, 128};
    for (std::size_t i = 0; i < std::size(touches); ++i) {
        SCOPED_TRACE(i);
        std::string before[3];
        for (int n = 1; n <= 3; ++n) before[n - 1] = balloon(*page, n)->currentColor;
        tapAt(onBalloons);
        if (touches[i].heldOn) {
            EXPECT_EQ(page->currentFrame(), *page->resolveFrame(touches[i].heldOn));
            EXPECT_FALSE(page->isPlaying()) << "waits for the word";
            for (int f = 0; f < 20 && !page->isPlaying(); ++f) driver.frames(1);
            EXPECT_TRUE(page->isPlaying());
        } else {
            EXPECT_EQ(page->currentLabel(), "hotspot_3");
            EXPECT_TRUE(page->isPlaying());
        }
        untilStopped(*page);
        ASSERT_EQ(page->currentLabel(), "activity");
        for (int n = 1; n <= 3; ++n)
            EXPECT_EQ(balloon(*page, n)->currentColor == before[n - 1], n != touches[i].popped) << "balloon " << n;
    }
}

}  // namespace
}  // namespace app::test
