// Book 1's last three pages on the real content, in the app on the headless host: page 5
// (Bunny brings the cake), the song page and the end page. Their frame tables acting on the
// authored pages, the song page moving on by itself, the end page's replayed narration, and
// the candle of page 5 that plays the cake's animation.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "app_host_support.h"
#include "book/hotSpotClip.h"
#include "book/pageTurner.h"
#include "book/pages/book1EndPage.h"
#include "book/pages/book1SongPage.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "book/screenTouch.h"
#include "cover/closeAnimations.h"

namespace app::test {
namespace {

struct Pose {
    double x, y, scaleX, scaleY, rotation, alpha;
    bool visible;
};
using Poses = std::map<const rt::DisplayObject*, Pose>;

// The transforms of a page's children: one placement is one child for as long as it lasts.
Poses posesOf(const rt::Clip& page) {
    Poses poses;
    for (const auto& c : page.children())
        poses[c.get()] = {c->x(), c->y(), c->scaleX(), c->scaleY(), c->rotation(), c->alpha(), c->visible()};
    return poses;
}

std::string describe(const Pose& p) {
    char text[160];
    std::snprintf(text, sizeof text, "%.1f,%.1f scale %.3f,%.3f rotation %.1f alpha %.2f%s", p.x, p.y, p.scaleX,
                  p.scaleY, p.rotation, p.alpha, p.visible ? "" : " hidden");
    return text;
}

// Children on both pictures that stand visibly elsewhere (half a design pixel, 1 %, 1 degree).
std::vector<std::string> jumpsBetween(const Poses& a, const Poses& b) {
    std::vector<std::string> jumps;
    for (const auto& [child, p] : a) {
        auto it = b.find(child);
        if (it == b.end()) continue;
        const Pose& q = it->second;
        if (std::abs(p.x - q.x) > 0.5 || std::abs(p.y - q.y) > 0.5 || std::abs(p.scaleX - q.scaleX) > 0.01 ||
            std::abs(p.scaleY - q.scaleY) > 0.01 || std::abs(p.rotation - q.rotation) > 1 ||
            std::abs(p.alpha - q.alpha) > 0.02 || p.visible != q.visible)
            jumps.push_back((child->name().empty() ? "a placement" : child->name()) + " stands at " + describe(q) +
                            " instead of " + describe(p));
    }
    return jumps;
}

class Book1LastPages : public AppScenario {
protected:
    static constexpr double framePeriod = 1000.0 / 24;

    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
    void TearDown() override { closeAnimations::isClosed = false; }

    // Book 1 in a reading mode, on its first page.
    void open(bool playToMe, bool narration) {
        run.reset();  // one app at a time
        run = std::make_unique<AppRun>(realLaunch(480, 800));
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        run->tap("playGame1");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        globalSettings::b_NarratorOn = narration;
        run->tap(playToMe ? "but_play" : "but_read");
        ASSERT_TRUE(run->reach("game1", 2000));
        ASSERT_TRUE(controller());
    }
    std::shared_ptr<sceneController> controller() { return run->app().mySceneController; }
    std::shared_ptr<scene> page() {
        auto c = controller();
        return c ? c->currentScene() : nullptr;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) run->advance(framePeriod);
    }
    // Forward turns until page n is the current page.
    bool turnTo(int n) {
        for (int turns = 0; turns < 10 && controller() && controller()->iframeAt < n; ++turns) {
            controller()->clickedRight();
            if (!run->advanceUntil([] { return !pageTurner::isthePageAnimating; }, 3000)) return false;
            frames(1);
        }
        return controller() && controller()->iframeAt == n && page();
    }
    bool untilAtRest(double maxMs = 15000) {
        return run->advanceUntil([&] { return page() && page()->atRest() && !page()->isPlaying(); }, maxMs);
    }
    void tapOn(const std::shared_ptr<rt::DisplayObject>& target) {
        ASSERT_TRUE(target);
        const rt::Rect r = target->bounds(run->stage().root().get());
        const rt::Point p{r.x + r.width / 2, r.y + r.height / 2};
        run->stage().queueTouch(0, p, rt::TouchPhase::Press);
        run->stage().queueTouch(0, p, rt::TouchPhase::Release);
        frames(1);
    }
    bool hearing(const std::string& sound) {
        return run->host().soundsText().find("name=" + sound + " ") != std::string::npos;
    }
    int labelFrame(const rt::Clip& clip, const std::string& name) {
        for (const auto& l : clip.labels())
            if (l.name == name) return l.frame;
        return 0;
    }

    std::unique_ptr<AppRun> run;
};

// The song page plays to its frame 176 and the book is on page 7 at once, with no turn
// animation, whether or not the narration is on (the song plays either way).
TEST_F(Book1LastPages, TheSongPageMovesToTheEndPageByItselfWithNoTurn) {
    for (const bool narration : {true, false}) {
        SCOPED_TRACE(narration ? "narration on" : "narration off");
        open(false, narration);
        ASSERT_TRUE(turnTo(6));
        auto song = std::dynamic_pointer_cast<book1_scene6>(page());
        ASSERT_TRUE(song);
        EXPECT_EQ(song->totalFrames(), 179);
        EXPECT_EQ(labelFrame(*song, "activityClose"), 177);
        int lastSeen = 0;
        bool turned = false;
        frames(1);
        EXPECT_TRUE(run->child("theSong") && std::static_pointer_cast<rt::Clip>(run->child("theSong"))->isPlaying());
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                turned = turned || pageTurner::isthePageAnimating;
                if (page() == song) lastSeen = song->currentFrame();
                return controller()->iframeAt == 7;
            },
            10000));
        EXPECT_FALSE(turned);
        // Frame 176's script moves the book on inside the frame that reaches it.
        EXPECT_EQ(lastSeen, book1_scene6::songEndFrame - 1);
        EXPECT_EQ(run->frame(), 187);
        EXPECT_TRUE(std::dynamic_pointer_cast<book1_scene7a>(page()));
        EXPECT_EQ(page()->name(), "game1_sceneAnim7");
        EXPECT_TRUE(sceneController::b_isOnEndPage);
        run.reset();
    }
}

// With the cover closed when the song ends, the song page stays on 176, paused (its touch
// area no longer listens), and the book stays on page 6 for the closed-cover logic.
TEST_F(Book1LastPages, WithTheCoverClosedTheSongPageStopsAndHandsOver) {
    open(false, true);
    ASSERT_TRUE(turnTo(6));
    auto song = page();
    frames(100);
    closeAnimations::isClosed = true;
    frames(120);
    EXPECT_EQ(controller()->iframeAt, 6);
    EXPECT_EQ(page(), song);
    EXPECT_EQ(song->currentFrame(), book1_scene6::songEndFrame);
    EXPECT_FALSE(song->isPlaying());
    EXPECT_EQ(run->frame(), 186);
    auto area = std::dynamic_pointer_cast<screenTouch>(song->childByName("touchScreenObj"));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->listening());
}

// "thenar" replays from its frame 2 when the end page passes its frame 9 (the intro) and 149
// (Bunny's animation), only with narration on; it goes back to rest when it has played.
TEST_F(Book1LastPages, TheEndPageReplaysItsEndNarrationOnlyWithNarrationOn) {
    for (const bool narration : {true, false}) {
        SCOPED_TRACE(narration ? "narration on" : "narration off");
        open(true, narration);
        ASSERT_TRUE(turnTo(7));
        auto end = page();
        auto nar = end->child<rt::Clip>("thenar");
        ASSERT_TRUE(nar);
        std::vector<int> startedAt;
        bool heard = false;
        int before = nar->currentFrame();
        auto watch = [&] {
            if (before == 1 && nar->currentFrame() != 1) {
                startedAt.push_back(end->currentFrame());
                EXPECT_EQ(nar->currentFrame(), 2);
            }
            before = nar->currentFrame();
            heard = heard || hearing("book1_thenar");
        };
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                watch();
                return end->atRest() && !end->isPlaying();
            },
            15000));
        EXPECT_EQ(end->currentFrame(), book1::scene7aFrames.resting);
        tapOn(end->childByName("hotspot_1"));
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                watch();
                return end->currentFrame() == book1::scene7aFrames.resting && end->currentHotSpot.expired();
            },
            15000));
        frames(80);  // the replay from 149 plays out
        watch();
        if (narration) {
            EXPECT_EQ(startedAt, (std::vector<int>{9, 149}));
            EXPECT_TRUE(heard);
            EXPECT_EQ(nar->currentFrame(), 1);
            EXPECT_FALSE(nar->isPlaying());
        } else {
            EXPECT_TRUE(startedAt.empty());
            EXPECT_FALSE(heard);
        }
        run.reset();
    }
}

// Page 5's candle ("hotspot_3", the clip that sends its page to "hotspot_1"): its sparkle
// plays the cake's animation at once; its word holds the page on "hotspot_3" while "candle"
// is said, then the cake's animation plays. Either way the page comes back on "activity".
TEST_F(Book1LastPages, Page5sCandlePlaysTheCakesAnimation) {
    open(true, true);
    ASSERT_TRUE(turnTo(5));
    ASSERT_TRUE(untilAtRest());
    auto cakePage = page();
    const int candleLabel = labelFrame(*cakePage, "hotspot_3");
    const int cakeLabel = labelFrame(*cakePage, "hotspot_1");
    const int cakeEnd = book1::scene4Frames.hotspotEnds[0];
    for (const bool word : {false, true}) {
        SCOPED_TRACE(word ? "the word" : "the sparkle");
        int heldOnCandle = 0, cakeFrames = 0, pastCandleStart = 0;
        tapOn(cakePage->childByName("hotspot_3"));
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                const int f = cakePage->currentFrame();
                if (f == candleLabel && hearing("say_candle")) ++heldOnCandle;
                if (f > candleLabel + 1 && f <= book1::scene4Frames.hotspotEnds[2]) ++pastCandleStart;
                if (f >= cakeLabel && f < cakeEnd) ++cakeFrames;
                return cakeFrames > 0 && cakePage->atRest();
            },
            10000));
        EXPECT_EQ(cakePage->currentFrame(), book1::scene4Frames.resting);
        EXPECT_EQ(cakeFrames, cakeEnd - cakeLabel);
        EXPECT_EQ(pastCandleStart, 0);
        if (word) EXPECT_GT(heldOnCandle, 12);
        else EXPECT_EQ(heldOnCandle, 0);
        frames(2);
    }
}

struct SpotSounds {
    int page;
    const char* hotspot;
    const char* effect;
    const char* word;
};

// The spoken word's end in its timings (the last word's end, in ms).
int spokenEndMs(const std::string& sound) {
    std::ifstream words(buildInstallDir() / "sounds" / (sound + ".words"));
    int start = 0, end = 0, last = 0;
    std::string word;
    while (words >> start >> end >> word) last = end;
    return last;
}

// Each hotspot's first touch plays its effect, its second its word, which the page waits for
// and which is heard to its end (the clip's spoken segment is long enough for it).
TEST_F(Book1LastPages, EachHotspotPlaysItsEffectThenSaysItsWord) {
    const SpotSounds cases[] = {
        {5, "hotspot_1", "sparkle", "say_cake"},   {5, "hotspot_2", "giggle", "say_yummy"},
        {5, "hotspot_3", "sparkle", "say_candle"}, {5, "hotspot_4", "boing", "say_balloon"},
        {7, "hotspot_1", "giggle", "say_bye_bye"}, {7, "hotspot_2", "pop", "say_chick"},
    };
    int openPage = 0;
    for (const SpotSounds& c : cases) {
        SCOPED_TRACE(std::string("page ") + std::to_string(c.page) + " " + c.hotspot);
        if (openPage != c.page) {
            open(true, true);
            ASSERT_TRUE(turnTo(c.page));
            ASSERT_TRUE(untilAtRest());
            openPage = c.page;
        }
        auto p = page();
        bool effectHeard = false;
        tapOn(p->childByName(c.hotspot));
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                effectHeard = effectHeard || hearing(c.effect);
                return p->atRest() && p->currentHotSpot.expired();
            },
            10000));
        EXPECT_TRUE(effectHeard);

        tapOn(p->childByName(c.hotspot));
        const int wordEnd = spokenEndMs(c.word);
        ASSERT_GT(wordEnd, 0);
        int heardTo = -1, heldFrames = 0;
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                const std::string sounds = run->host().soundsText();
                const auto at = sounds.find("name=" + std::string(c.word) + " pos=");
                if (at != std::string::npos) {
                    heardTo = std::max(heardTo, std::atoi(sounds.c_str() + at + std::strlen(c.word) + 10));
                    if (!p->isPlaying()) ++heldFrames;
                }
                return heardTo >= 0 && p->atRest() && p->currentHotSpot.expired();
            },
            10000));
        EXPECT_GE(heardTo + 1000 / 24, wordEnd);
        EXPECT_GT(heldFrames, 6) << "the page waits while the word is said";
    }
}

struct PageCase {
    int page;
    const storyPageFrames* frames;
    std::vector<const char*> hotspots;  // the hotspot children, in touch order
    // The label of the animation each plays (the candle plays the cake's).
    std::vector<const char*> plays;
};

// The frame tables acting on the authored story pages: labels where the table puts them, the
// intro coming to rest on "activity", and each hotspot's animation running to its end frame
// and ending in the resting pose, back on "activity". The hotspot children are sound clips
// whose scripts end where their clips end.
TEST_F(Book1LastPages, TheFrameTablesOnTheAuthoredPages) {
    const PageCase cases[] = {
        {5,
         &book1::scene4Frames,
         {"hotspot_1", "hotspot_2", "hotspot_3", "hotspot_4"},
         {"hotspot_1", "hotspot_2", "hotspot_1", "hotspot_4"}},
        {7, &book1::scene7aFrames, {"hotspot_1", "hotspot_2"}, {"hotspot_1", "hotspot_2"}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        open(true, false);
        ASSERT_TRUE(turnTo(c.page));
        auto p = page();
        const storyPageFrames& t = *c.frames;
        ASSERT_EQ(t.hotspotEnds.size(), c.hotspots.size());
        EXPECT_EQ(p->totalFrames(), t.hotspotEnds.back());
        EXPECT_EQ(labelFrame(*p, "activity"), t.resting);
        const int close = labelFrame(*p, "activityClose");
        EXPECT_NE(std::find(t.stops.begin(), t.stops.end(), close), t.stops.end()) << close;
        int regionStart = t.stops.back() + 1;
        for (std::size_t n = 0; n < t.hotspotEnds.size(); ++n) {
            const std::string label = "hotspot_" + std::to_string(n + 1);
            EXPECT_EQ(labelFrame(*p, label), regionStart) << label;
            regionStart = t.hotspotEnds[n] + 1;
            auto spot = p->child<hotSpotClip>(label);
            ASSERT_TRUE(spot) << label << " is not a hotspot sound clip";
            EXPECT_EQ(spot->rule().endFrame, spot->totalFrames()) << label;
            ASSERT_EQ(spot->labels().size(), 2u) << label;
            EXPECT_EQ(spot->labels()[0].frame, 2);
            EXPECT_EQ(spot->labels()[1].frame, hotSpotClip::spokenSegmentStart);
        }

        // The intro plays without a stop to the resting frame.
        int last = p->currentFrame();
        bool steady = true;
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                steady = steady && p->currentFrame() >= last;
                last = p->currentFrame();
                return p->atRest() && !p->isPlaying();
            },
            10000));
        EXPECT_TRUE(steady);
        EXPECT_EQ(p->currentFrame(), t.resting);
        EXPECT_EQ(p->currentLabel(), "activity");
        const Poses rest = posesOf(*p);

        for (std::size_t n = 0; n < c.hotspots.size(); ++n) {
            SCOPED_TRACE(c.hotspots[n]);
            const int from = labelFrame(*p, c.plays[n]);
            const auto playedEnd =
                std::find_if(t.hotspotEnds.begin(), t.hotspotEnds.end(), [&](int e) { return e > from; });
            ASSERT_NE(playedEnd, t.hotspotEnds.end());
            tapOn(p->childByName(c.hotspots[n]));
            int lastInAnimation = 0;
            Poses lastPose;
            ASSERT_TRUE(run->advanceUntil(
                [&] {
                    const int f = p->currentFrame();
                    if (f >= from && f < *playedEnd) {
                        lastInAnimation = f;
                        lastPose = posesOf(*p);
                    }
                    return lastInAnimation > 0 && p->atRest() && p->currentHotSpot.expired();
                },
                10000));
            EXPECT_EQ(p->currentFrame(), t.resting);
            // It ran to its end frame, whose script sent the page back.
            EXPECT_EQ(lastInAnimation, *playedEnd - 1);
            EXPECT_EQ(jumpsBetween(rest, lastPose), std::vector<std::string>{});
            frames(2);
        }
        run.reset();
    }
}

}  // namespace
}  // namespace app::test
