// Book 1's story pages 3 and 4 ("book1_scene2", "book1_scene3") on the real content, in the
// app on the headless host: the intro comes to rest on "activity" at the page's resting
// frame, every hotspot plays its animation to its end and comes back to "activity" with the
// hotspot touchable again (its short sound first, then its word, which holds the page while
// it is spoken), and every hotspot clip has the two segments of its class's rule with sounds
// that the build made and that have died away before their segment ends and silences them.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "book/hotSpotClip.h"
#include "book/pageTurner.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/symbol.h"
#include "runtime/media/sound/sound_file.h"
#include "runtime/media/sound/sound_system.h"

namespace app::test {
namespace {

struct StoryHotspot {
    int number;        // "hotspot_N", and the page's label of its animation
    int animationEnd;  // the page frame where its animation ends
};

struct StoryPage {
    int page;  // in reading order
    const char* symbol;
    int resting;
    std::vector<StoryHotspot> hotspots;
};

const StoryPage kPages[] = {
    {3, "book1_scene2", 53, {{1, 96}, {2, 144}, {3, 182}}},
    {4, "book1_scene3", 101, {{1, 201}, {2, 219}, {3, 275}}},
};

std::string hotspotName(int n) { return "hotspot_" + std::to_string(n); }

class Book1StoryPages : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    // Book 1 in "PlayToMe", turned on to `page` with the arrows' request.
    void openOn(int page) {
        // Each run as a first run, on a data folder of its own.
        run.reset();
        resetAppClassState();
        data_.emplace_back(std::make_unique<TempFolder>());
        Launch launch = realLaunch(480, 800);
        launch.dataDir = data_.back()->path();
        run = std::make_unique<AppRun>(launch);
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->tap("playGame1");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        run->tap("but_play");
        ASSERT_TRUE(run->reach("game1", 2000));
        ASSERT_EQ(globalSettings::MODE, "PlayToMe");
        auto controller = run->app().mySceneController;
        ASSERT_TRUE(controller);
        while (controller->iframeAt < page) {
            const int next = controller->iframeAt + 1;
            controller->clickedRight();
            ASSERT_TRUE(run->advanceUntil(
                [&] { return !pageTurner::isthePageAnimating && controller->iframeAt == next; }, 3000))
                << "the turn to page " << next;
        }
    }
    std::shared_ptr<scene> page() {
        auto controller = run->app().mySceneController;
        return controller ? controller->currentScene() : nullptr;
    }
    std::shared_ptr<rt::Clip> spot(int n) { return page()->child<rt::Clip>(hotspotName(n)); }
    bool atRest(const StoryPage& p) {
        auto s = page();
        return s && s->atRest() && s->currentFrame() == p.resting && !s->isPlaying();
    }
    // The voices of the mixer now.
    bool playing(const std::string& sound) {
        for (const rt::VoiceInfo& v : run->host().sound().mixer().voices())
            if (v.sound == sound) return true;
        return false;
    }
    void press(const std::shared_ptr<rt::DisplayObject>& target) {
        const rt::Rect r = target->bounds(run->stage().root().get());
        const rt::Point at{r.x + r.width / 2, r.y + r.height / 2};
        run->stage().queueTouch(0, at, rt::TouchPhase::Press);
        run->stage().queueTouch(0, at, rt::TouchPhase::Release);
        run->advance(1000.0 / run->stage().frameRate());
    }
    // The sound of the clip's span that starts on `frame`.
    static std::string spanSound(const rt::Symbol& clip, int frame) {
        for (const rt::SoundSpan& s : clip.timeline.sounds)
            if (s.firstFrame == frame) return s.sound;
        return "";
    }

    std::vector<std::unique_ptr<TempFolder>> data_;
    std::unique_ptr<AppRun> run;
};

TEST_F(Book1StoryPages, TheIntroComesToRestOnActivityAtTheRestingFrame) {
    for (const StoryPage& p : kPages) {
        SCOPED_TRACE(p.symbol);
        openOn(p.page);
        auto s = page();
        ASSERT_TRUE(s);
        EXPECT_EQ(s, run->child("game1_sceneAnim" + std::to_string(p.page)));
        EXPECT_EQ(s->totalFrames(), p.hotspots.back().animationEnd);

        // The page waits on frame 1 for its words, then plays its intro frame by frame.
        int last = s->currentFrame(), skips = 0;
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                const int f = s->currentFrame();
                if (f != last && f != last + 1) ++skips;
                last = f;
                return atRest(p);
            },
            15000));
        EXPECT_EQ(skips, 0);
        EXPECT_EQ(s->currentFrameLabel(), "activity");
        // It stays there.
        run->advance(2000);
        EXPECT_TRUE(atRest(p));
        for (const StoryHotspot& h : p.hotspots) {
            ASSERT_TRUE(spot(h.number)) << h.number;
            EXPECT_TRUE(spot(h.number)->visible());
            EXPECT_TRUE(spot(h.number)->touchEnabled());
        }
        auto restart = s->child<rt::Clip>("restart");
        ASSERT_TRUE(restart);
        EXPECT_TRUE(restart->visible());
    }
}

// Each touch plays the next segment of the hotspot's clip: first its short sound, with the
// animation at once; then its word, while the page waits on the animation's first frame.
TEST_F(Book1StoryPages, EveryHotspotPlaysItsAnimationAndComesBackToActivity) {
    for (const StoryPage& p : kPages) {
        openOn(p.page);
        ASSERT_TRUE(run->advanceUntil([&] { return atRest(p); }, 15000)) << p.symbol;
        auto s = page();
        for (const StoryHotspot& h : p.hotspots) {
            const rt::Symbol* clip = spot(h.number)->symbol();
            ASSERT_TRUE(clip);
            const int labelFrame = [&] {
                for (const rt::FrameLabel& l : s->symbol()->timeline.labels)
                    if (l.name == hotspotName(h.number)) return l.frame;
                return 0;
            }();
            ASSERT_GT(labelFrame, p.resting);
            for (const int segment : {hotSpotClip::restFrame + 1, hotSpotClip::spokenSegmentStart}) {
                const bool spoken = segment == hotSpotClip::spokenSegmentStart;
                SCOPED_TRACE(std::string(p.symbol) + " " + hotspotName(h.number) + (spoken ? " word" : " sound"));
                press(spot(h.number));
                EXPECT_EQ(s->currentLabel(), hotspotName(h.number));
                EXPECT_FALSE(spot(h.number)->touchEnabled());
                EXPECT_TRUE(run->advanceUntil([&] { return playing(spanSound(*clip, segment)); }, 200))
                    << spanSound(*clip, segment);
                if (spoken) {
                    // Held on the animation's first frame while the word is spoken.
                    run->advance(200);
                    EXPECT_EQ(s->currentFrame(), labelFrame);
                }
                int furthest = 0;
                ASSERT_TRUE(run->advanceUntil(
                    [&] {
                        furthest = std::max(furthest, s->currentFrame());
                        return atRest(p);
                    },
                    10000));
                // The end frame's script sends the page back before that frame is shown.
                EXPECT_EQ(furthest, h.animationEnd - 1);
                EXPECT_EQ(s->currentFrameLabel(), "activity");
                EXPECT_TRUE(spot(h.number)->touchEnabled());
                EXPECT_TRUE(spot(h.number)->visible());
            }
        }
    }
}

// Where a sound that was still ringing is cut off: the last place where it is louder than
// -50 dBFS.
double audibleEndMs(const rt::SoundBuffer& sound) {
    std::int64_t last = 0;
    for (std::int64_t i = 0; i < 2 * sound.frames(); ++i)
        if (std::abs(sound.data()[i]) > 0.00316f) last = i / 2 + 1;
    return static_cast<double>(last) * 1000.0 / rt::kMixRate;
}

TEST_F(Book1StoryPages, EveryHotspotClipHasItsRulesSegmentsWithSoundsThatFitThem) {
    auto library = rt::loadLibraryFile(buildInstallDir() / "main.lib");
    ASSERT_TRUE(library.ok()) << library.error();
    const double frameMs = 1000.0 / library.value()->frameRate();
    for (const StoryPage& p : kPages) {
        const rt::Symbol* pageSymbol = library.value()->find(p.symbol);
        ASSERT_TRUE(pageSymbol);
        for (const StoryHotspot& h : p.hotspots) {
            SCOPED_TRACE(std::string(p.symbol) + " " + hotspotName(h.number));
            const auto placed =
                std::find_if(pageSymbol->timeline.placements.begin(), pageSymbol->timeline.placements.end(),
                             [&](const rt::Placement& pl) { return pl.instanceName == hotspotName(h.number); });
            ASSERT_NE(placed, pageSymbol->timeline.placements.end());
            EXPECT_EQ(placed->firstFrame, 1);
            EXPECT_EQ(placed->lastFrame, pageSymbol->timeline.frameCount);
            const rt::Symbol* clip = library.value()->find(placed->symbol);
            ASSERT_TRUE(clip);
            const auto& timeline = clip->timeline;
            const auto rule = std::find_if(hotSpotClip::rules.begin(), hotSpotClip::rules.end(),
                                           [&](const hotSpotClipRule& r) { return timeline.className == r.symbol; });
            ASSERT_NE(rule, hotSpotClip::rules.end()) << timeline.className;
            EXPECT_EQ(rule->kind, hotSpotClipRule::variation::none);
            EXPECT_EQ(timeline.frameCount, rule->endFrame);

            std::vector<int> labelFrames;
            for (const rt::FrameLabel& l : timeline.labels) labelFrames.push_back(l.frame);
            EXPECT_EQ(labelFrames, (std::vector<int>{2, hotSpotClip::spokenSegmentStart}));
            ASSERT_EQ(timeline.sounds.size(), 2u);
            const std::pair<int, int> spans[] = {{2, hotSpotClip::firstSegmentEnd},
                                                 {hotSpotClip::spokenSegmentStart, rule->endFrame}};
            for (std::size_t i = 0; i < 2; ++i) {
                const rt::SoundSpan& span = timeline.sounds[i];
                SCOPED_TRACE(span.sound);
                EXPECT_EQ(span.firstFrame, spans[i].first);
                EXPECT_EQ(span.lastFrame, spans[i].second);
                auto sound = rt::loadSoundFile((buildInstallDir() / "sounds" / (span.sound + ".ogg")).string());
                ASSERT_TRUE(sound) << sound.error();
                // The clip leaves the span, and silences it, as it enters the span's last frame.
                EXPECT_LE(audibleEndMs(*sound.value()), (span.lastFrame - span.firstFrame) * frameMs);
                EXPECT_GT(audibleEndMs(*sound.value()), 50);
            }
        }
    }
}

}  // namespace
}  // namespace app::test
