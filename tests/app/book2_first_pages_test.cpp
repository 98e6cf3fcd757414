// Book 2's first four pages on the real content, in the app on the headless host: the title
// page that keeps moving at rest and whose intro the name sparkle never cuts short, the three
// wave pages whose waves rush only on their listed frames, every hotspot's animation back to
// "activity", the hotspot clips' segments and sounds, and the narration fitting its clips.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app_host_support.h"
#include "appbase/globalSettings.h"
#include "book/hotSpotClip.h"
#include "book/pageTurner.h"
#include "book/pages/book2_title1.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "runtime/content/library_loader.h"
#include "runtime/display/symbol.h"
#include "runtime/media/sound/sound_file.h"
#include "runtime/media/sound/sound_system.h"
#include "runtime/media/sound/word_timings.h"

namespace app::test {
namespace {

using gs = globalSettings;

struct Span {
    int first, last;
};

struct WavePage {
    int page;  // in reading order
    const char* symbol;
    int resting;
    std::vector<std::pair<int, int>> hotspots;  // "hotspot_N" and where its animation ends
    std::vector<Span> fastWaves;
    std::vector<const char*> waves;
};

const WavePage kPages[] = {
    {2, "book2_scene1", 87, {{1, 147}, {2, 194}, {3, 261}}, {{2, 36}, {117, 147}}, {"ambient_1", "ambient_2"}},
    {3, "book2_scene2", 50, {{1, 102}, {2, 141}, {3, 210}}, {{2, 14}}, {"ambient_1", "ambient_2"}},
    {4, "book2_scene3", 99, {{1, 167}, {2, 223}, {3, 279}}, {{128, 155}}, {"ambient_1", "ambient_2", "ambient_10"}},
};

std::string hotspotName(int n) { return "hotspot_" + std::to_string(n); }

bool shownAndTouchable(const std::shared_ptr<rt::Clip>& clip) {
    return clip && clip->visible() && clip->touchEnabled() && clip->touchChildren();
}

class Book2FirstPages : public AppScenario {
protected:
    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }

    // Book 2 in `mode` with the child's name as given, turned on to `page` with the arrows'
    // request; each run a first run on a data folder of its own.
    void openOn(int page, const std::string& mode = "PlayToMe", const std::string& name = "") {
        run.reset();
        resetAppClassState();
        data_.emplace_back(std::make_unique<TempFolder>());
        Launch launch = realLaunch(480, 800);
        launch.dataDir = data_.back()->path();
        run = std::make_unique<AppRun>(launch);
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        gs::UserName = name;
        run->tap("playGame2");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        run->tap(mode == "ReadToMe" ? "but_read" : "but_play");
        ASSERT_TRUE(run->reach("game2", 2000));
        ASSERT_EQ(gs::MODE, mode);
        auto controller = run->app().mySceneController;
        ASSERT_TRUE(controller);
        while (controller->iframeAt < page) {
            const int next = controller->iframeAt + 1;
            controller->clickedRight();
            ASSERT_TRUE(run->advanceUntil(
                [&] { return !pageTurner::isthePageAnimating && controller->iframeAt == next; }, 3000))
                << "the turn to page " << next;
        }
        ASSERT_TRUE(this->page());
    }
    std::shared_ptr<scene> page() {
        auto controller = run->app().mySceneController;
        return controller ? controller->currentScene() : nullptr;
    }
    std::shared_ptr<rt::Clip> onPage(const std::string& name) {
        auto p = page();
        return p ? p->child<rt::Clip>(name) : nullptr;
    }
    bool atRest(const WavePage& p) {
        auto s = page();
        return s && s->atRest() && s->currentFrame() == p.resting && !s->isPlaying();
    }
    void frame() { run->advance(1000.0 / run->stage().frameRate()); }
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
        frame();
    }
    static int labelFrame(const rt::Clip& clip, const std::string& name) {
        for (const rt::FrameLabel& l : clip.symbol()->timeline.labels)
            if (l.name == name) return l.frame;
        return 0;
    }
    static std::string spanSound(const rt::Symbol& clip, int frame) {
        for (const rt::SoundSpan& s : clip.timeline.sounds)
            if (s.firstFrame == frame) return s.sound;
        return "";
    }

    std::vector<std::unique_ptr<TempFolder>> data_;
    std::unique_ptr<AppRun> run;
};

// ---- the story pages ----

TEST_F(Book2FirstPages, TheIntroComesToRestOnActivityAndEveryHotspotComesBackToIt) {
    for (const WavePage& p : kPages) {
        SCOPED_TRACE(p.symbol);
        openOn(p.page);
        auto s = page();
        EXPECT_EQ(s, run->child("game2_sceneAnim" + std::to_string(p.page)));
        EXPECT_EQ(s->totalFrames(), p.hotspots.back().second);

        int last = s->currentFrame(), skips = 0;
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                const int f = s->currentFrame();
                if (f != last && f != last + 1) ++skips;
                last = f;
                return atRest(p);
            },
            15000));
        EXPECT_EQ(skips, 0) << "the intro plays every frame";
        EXPECT_EQ(s->currentFrameLabel(), "activity");
        run->advance(1500);
        EXPECT_TRUE(atRest(p)) << "it stays at rest";
        ASSERT_TRUE(shownAndTouchable(onPage("restart")));

        // Each touch plays the next segment of the hotspot's clip: its short sound, then its
        // word, which holds the page on the animation's first frame while it is spoken.
        for (const auto& [n, end] : p.hotspots) {
            auto spot = onPage(hotspotName(n));
            ASSERT_TRUE(shownAndTouchable(spot)) << n;
            const int start = labelFrame(*s, hotspotName(n));
            ASSERT_GT(start, p.resting);
            for (const int segment : {hotSpotClip::restFrame + 1, hotSpotClip::spokenSegmentStart}) {
                const bool spoken = segment == hotSpotClip::spokenSegmentStart;
                SCOPED_TRACE(hotspotName(n) + (spoken ? " word" : " sound"));
                press(spot);
                EXPECT_EQ(s->currentLabel(), hotspotName(n));
                EXPECT_TRUE(run->advanceUntil([&] { return playing(spanSound(*spot->symbol(), segment)); }, 200));
                if (spoken) {
                    run->advance(200);
                    EXPECT_EQ(s->currentFrame(), start);
                }
                int furthest = 0;
                ASSERT_TRUE(run->advanceUntil(
                    [&] {
                        furthest = std::max(furthest, s->currentFrame());
                        return atRest(p);
                    },
                    10000));
                // The end frame's script sends the page back before that frame is shown.
                EXPECT_EQ(furthest, end - 1);
                EXPECT_EQ(s->currentFrameLabel(), "activity");
                EXPECT_TRUE(shownAndTouchable(spot));
            }
        }
    }
}

// Frame by frame: each step of the page moves every wave clip on by one frame of its own, and
// by four more when the page enters one of its fast frames. Pages 2 and 4 rush their waves in
// their first hotspot's animation too.
TEST_F(Book2FirstPages, TheWavesRunFasterOnlyOnTheListedFrames) {
    for (const WavePage& p : kPages) {
        SCOPED_TRACE(p.symbol);
        openOn(p.page);
        auto s = page();
        auto fast = [&](int f) {
            return std::any_of(p.fastWaves.begin(), p.fastWaves.end(),
                               [&](const Span& sp) { return f >= sp.first && f <= sp.last; });
        };
        std::set<int> fastSeen, ownPaceSeen;
        auto watchUntilRest = [&] {
            for (int i = 0; i < 2000 && !atRest(p); ++i) {
                const int before = s->currentFrame();
                std::vector<int> waveBefore;
                for (const char* w : p.waves) waveBefore.push_back(onPage(w)->currentFrame());
                frame();
                const int after = s->currentFrame();
                const bool stepped = after == before + 1;
                if (!stepped && after != before) continue;  // the page jumped to a label
                for (std::size_t k = 0; k < p.waves.size(); ++k) {
                    auto wave = onPage(p.waves[k]);
                    ASSERT_TRUE(wave && wave->isPlaying()) << p.waves[k];
                    const int total = wave->totalFrames();
                    const int moved = ((wave->currentFrame() - waveBefore[k]) % total + total) % total;
                    const bool rushing = stepped && fast(after);
                    ASSERT_EQ(moved, rushing ? 5 : 1)
                        << p.waves[k] << " as the page went " << before << " to " << after;
                    (rushing ? fastSeen : ownPaceSeen).insert(after);
                }
            }
            ASSERT_TRUE(atRest(p));
        };
        watchUntilRest();
        run->advance(500);
        auto first = onPage("hotspot_1");
        press(first);
        watchUntilRest();
        // Every fast frame was seen rushing, and the frames round them at the waves' own pace.
        for (const Span& sp : p.fastWaves)
            for (int f = sp.first; f < sp.last; ++f) EXPECT_TRUE(fastSeen.count(f)) << f;
        for (const Span& sp : p.fastWaves) {
            EXPECT_TRUE(ownPaceSeen.count(sp.first - 1)) << sp.first - 1;
            // A span that ends with its hotspot animation is followed by the resting frame.
            const bool endsAnimation =
                std::any_of(p.hotspots.begin(), p.hotspots.end(), [&](const auto& h) { return h.second == sp.last; });
            if (!endsAnimation) {
                EXPECT_TRUE(ownPaceSeen.count(sp.last + 1)) << sp.last + 1;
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

TEST_F(Book2FirstPages, EveryHotspotClipHasItsRulesSegmentsWithSoundsThatFitThem) {
    auto library = rt::loadLibraryFile(buildInstallDir() / "main.lib");
    ASSERT_TRUE(library.ok()) << library.error();
    const double frameMs = 1000.0 / library.value()->frameRate();
    // The page's own table symbols by hotspot, as the hotspot table names them.
    const std::map<std::string, std::vector<std::string>> tableSymbols = {
        {"book2_scene1", {"hotspotmc_1_b2_s1", "hotspotmc_2_b2_s1", ""}},
        {"book2_scene2", {"hotspotmc_1_b2_s2", "hotspotmc_2_b2_s2", ""}},
        {"book2_scene3", {"hotspotmc_1_b2_s3", "hotspotmc_2_b2_s3", "hotspotmc_3_b2_s3"}},
    };
    for (const WavePage& p : kPages) {
        const rt::Symbol* pageSymbol = library.value()->find(p.symbol);
        ASSERT_TRUE(pageSymbol);
        for (const auto& [n, end] : p.hotspots) {
            SCOPED_TRACE(std::string(p.symbol) + " " + hotspotName(n));
            const auto& placements = pageSymbol->timeline.placements;
            const auto placed = std::find_if(placements.begin(), placements.end(), [&](const rt::Placement& pl) {
                return pl.instanceName == hotspotName(n);
            });
            ASSERT_NE(placed, placements.end());
            EXPECT_EQ(placed->firstFrame, 1);
            EXPECT_EQ(placed->lastFrame, pageSymbol->timeline.frameCount);
            const std::string& table = tableSymbols.at(p.symbol)[n - 1];
            if (!table.empty()) {
                EXPECT_EQ(placed->symbol, table);
            }
            const rt::Symbol* clip = library.value()->find(placed->symbol);
            ASSERT_TRUE(clip);
            const auto& timeline = clip->timeline;
            if (!table.empty()) {
                EXPECT_EQ(timeline.className, table);
            }
            const auto rule = std::find_if(hotSpotClip::rules.begin(), hotSpotClip::rules.end(),
                                           [&](const hotSpotClipRule& r) { return timeline.className == r.symbol; });
            ASSERT_NE(rule, hotSpotClip::rules.end()) << timeline.className;
            EXPECT_EQ(rule->kind, hotSpotClipRule::variation::none);
            EXPECT_EQ(timeline.frameCount, rule->endFrame);

            ASSERT_EQ(timeline.sounds.size(), 2u);
            const std::pair<int, int> spans[] = {{2, hotSpotClip::firstSegmentEnd},
                                                 {hotSpotClip::spokenSegmentStart, rule->endFrame}};
            for (std::size_t i = 0; i < 2; ++i) {
                const rt::SoundSpan& span = timeline.sounds[i];
                SCOPED_TRACE(span.sound);
                EXPECT_EQ(span.firstFrame, spans[i].first);
                EXPECT_EQ(span.lastFrame, spans[i].second);
                if (i == 1) {
                    EXPECT_EQ(span.sound.rfind("say_", 0), 0u) << "the second segment says a word";
                }
                auto sound = rt::loadSoundFile((buildInstallDir() / "sounds" / (span.sound + ".ogg")).string());
                ASSERT_TRUE(sound) << sound.error();
                EXPECT_LE(audibleEndMs(*sound.value()), (span.lastFrame - span.firstFrame) * frameMs);
                EXPECT_GT(audibleEndMs(*sound.value()), 50);
            }
        }
    }
}

// ---- the title page ----

// Without a name, with a short one and with a long one, in both modes, the intro plays every
// frame to "activity": the name sparkle comes onto the page after b_donotskip is set, so it
// neither sends a page without a name to rest nor ends the intro when a short name has
// sparkled. The name's hotspot is there only to play with a name.
TEST_F(Book2FirstPages, TheTitlesIntroPlaysInFullWithOrWithoutAName) {
    struct Case {
        const char* mode;
        const char* name;
        bool shown;
        bool hotspot;
    };
    const Case cases[] = {
        {"PlayToMe", "", false, false},   {"ReadToMe", "Child's Name", false, false},
        {"PlayToMe", "Sam", true, true},  {"PlayToMe", "Alexandra", true, true},
        {"ReadToMe", "Sam", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + ", name \"" + c.name + "\"");
        openOn(1, c.mode, c.name);
        auto title = std::dynamic_pointer_cast<book2_title1>(page());
        ASSERT_TRUE(title);
        std::set<int> seen;
        for (int i = 0; i < 1200 && title->currentFrame() != book2_title1::restingFrame; ++i) {
            seen.insert(title->currentFrame());
            if (title->currentFrame() < book2_title1::doNotSkipFrame) {
                EXPECT_FALSE(title->b_donotskip);
            }
            frame();
        }
        ASSERT_EQ(title->currentFrame(), book2_title1::restingFrame);
        for (int f = 1; f < book2_title1::restingFrame; ++f) EXPECT_TRUE(seen.count(f)) << "frame " << f;
        EXPECT_TRUE(title->b_donotskip);
        EXPECT_EQ(title->displayText, c.shown);
        EXPECT_EQ(title->currentLabel(), "activity");
        EXPECT_EQ(shownAndTouchable(onPage("hotspot_2")), c.hotspot);
        EXPECT_EQ(shownAndTouchable(onPage("ambient_sparkle")), c.shown);
        frame();
        EXPECT_EQ(onPage("ambient_sparkle")->isPlaying(), c.shown) << "stopped without a name";
    }
}

// At rest the page loops from "activityloop" to frame 84 and never stands still.
TEST_F(Book2FirstPages, TheTitleKeepsAnimatingAtRest) {
    openOn(1, "PlayToMe", "Sam");
    auto title = std::dynamic_pointer_cast<book2_title1>(page());
    ASSERT_TRUE(title);
    ASSERT_TRUE(run->advanceUntil([&] { return title->currentFrame() == book2_title1::restingFrame; }, 15000));
    const int loopStart = labelFrame(*title, "activityloop");
    EXPECT_GT(loopStart, book2_title1::restingFrame);
    std::set<int> seen;
    int wraps = 0, last = title->currentFrame();
    for (int i = 0; i < 72; ++i) {  // three seconds
        frame();
        const int f = title->currentFrame();
        seen.insert(f);
        if (f < last) ++wraps;
        last = f;
        EXPECT_TRUE(title->isPlaying());
    }
    std::set<int> loop;
    for (int f = loopStart; f < book2_title1::loopEnd; ++f) loop.insert(f);
    EXPECT_EQ(seen, loop) << "frame 84 plays on from the loop's start before it is shown";
    EXPECT_GE(wraps, 4);
    EXPECT_TRUE(shownAndTouchable(onPage("hotspot_2")));
}

// Touching the name plays the name animation to frame 126, which goes back to "activity" and
// on into the loop, with the name hotspot ready again and the name sparkle playing on.
TEST_F(Book2FirstPages, TheNameAnimationGoesBackIntoTheLoop) {
    openOn(1, "PlayToMe", "Sam");
    auto title = std::dynamic_pointer_cast<book2_title1>(page());
    ASSERT_TRUE(title);
    ASSERT_TRUE(run->advanceUntil([&] { return title->currentLabel() == "activityloop"; }, 15000));
    auto spot = onPage("hotspot_2");
    press(spot);
    EXPECT_EQ(title->currentLabel(), "hotspot_2");
    int furthest = 0;
    ASSERT_TRUE(run->advanceUntil(
        [&] {
            furthest = std::max(furthest, title->currentFrame());
            return title->currentFrame() < book2_title1::loopEnd;
        },
        10000));
    EXPECT_EQ(furthest, book2_title1::nameAnimationEnd - 1);
    run->advance(500);
    EXPECT_EQ(title->currentLabel(), "activityloop");
    EXPECT_TRUE(title->isPlaying());
    EXPECT_TRUE(shownAndTouchable(spot));
    EXPECT_TRUE(onPage("ambient_sparkle")->isPlaying());
}

// The cover closed at rest shows each page's "activityClose" frame, which stops the page (and
// on the title page its name sparkle, back on its first frame).
TEST_F(Book2FirstPages, TheClosedCoverStopsEachPageOnItsCloseFrame) {
    const std::pair<int, int> closeFrames[] = {{1, 154}, {2, 101}, {3, 64}, {4, 113}};
    for (const auto& [number, closeFrame] : closeFrames) {
        SCOPED_TRACE("page " + std::to_string(number));
        openOn(number, "PlayToMe", "Sam");
        auto s = page();
        ASSERT_TRUE(run->advanceUntil([&] { return s->b_reachActivityEnd; }, 15000));
        run->advance(300);
        s->gotoCloseScreen();
        run->advance(1000);
        EXPECT_EQ(s->currentFrame(), closeFrame);
        EXPECT_EQ(s->currentFrameLabel(), "activityClose");
        EXPECT_FALSE(s->isPlaying());
        if (number == 1) {
            auto sparkle = onPage("ambient_sparkle");
            ASSERT_TRUE(sparkle);
            EXPECT_EQ(sparkle->currentFrame(), 1);
            EXPECT_FALSE(sparkle->isPlaying());
        }
    }
}

// ---- the narration ----

// The words of a text as the timings list them: runs of letters, digits, ' and -.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::string w;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '\'' || c == '-') {
            w += c;
        } else if (!w.empty()) {
            words.push_back(std::move(w));
            w.clear();
        }
    }
    if (!w.empty()) words.push_back(std::move(w));
    return words;
}

// The narration clips beside pages 1 to 4 on the main animation each carry their mode's voice
// from frame 2 to their last frame, its last word ends before the clip stops it, and the clip's
// text shows exactly the words spoken.
TEST_F(Book2FirstPages, EveryNarrationClipsVoiceEndsInsideItAndItsTextIsWhatItSays) {
    rt::LoadOptions options;
    options.loadBitmaps = false;
    auto lib = rt::loadLibraryFile(buildInstallDir() / "main.lib", options);
    ASSERT_TRUE(lib) << lib.error();
    auto library = lib.value();
    const rt::Symbol* main = library->find("main");
    ASSERT_TRUE(main);
    const std::map<std::string, int> fixedLast = {
        {"book2_textPlay_title", 37}, {"book2_textRead_title", 37}, {"book2_textRead_scene2", 30}};
    const double frameMs = 1000.0 / library->frameRate();
    std::map<int, std::set<std::string>> soundsOfPage;
    for (const auto& placed : main->timeline.placements) {
        if (placed.instanceName != "readToMe_Text" && placed.instanceName != "playToMe_Text") continue;
        if (placed.firstFrame < 189 || placed.firstFrame > 192) continue;
        const rt::Symbol* clip = library->find(placed.symbol);
        ASSERT_TRUE(clip) << placed.symbol;
        SCOPED_TRACE(clip->name + " as " + placed.instanceName);
        const auto& timeline = clip->timeline;
        if (auto it = fixedLast.find(clip->name); it != fixedLast.end()) {
            EXPECT_EQ(timeline.frameCount, it->second);
        }
        ASSERT_EQ(timeline.sounds.size(), 1u);
        const rt::SoundSpan& span = timeline.sounds.front();
        EXPECT_EQ(span.firstFrame, 2);
        EXPECT_EQ(span.lastFrame, timeline.frameCount);
        EXPECT_NE(span.sound.find(placed.instanceName == "readToMe_Text" ? "textRead" : "textPlay"), std::string::npos);
        soundsOfPage[placed.firstFrame].insert(span.sound);
        auto sound = rt::loadSoundFile((buildInstallDir() / "sounds" / (span.sound + ".ogg")).string(), span.sound);
        ASSERT_TRUE(sound) << sound.error();
        if (std::string(STORYBOOK_SPEECH_SYNTH) != "festival") continue;  // no timings then
        std::ifstream in(buildInstallDir() / "sounds" / (span.sound + ".words"));
        ASSERT_TRUE(in);
        std::ostringstream text;
        text << in.rdbuf();
        auto words = rt::parseWordTimings(text.str());
        ASSERT_TRUE(words) << words.error();
        ASSERT_FALSE(words.value().empty());
        EXPECT_LE(words.value().back().endMs, (timeline.frameCount - 2) * frameMs) << "the last word is cut";
        std::vector<std::string> spoken, shown;
        for (const auto& w : words.value()) spoken.push_back(w.word);
        for (const auto& pl : timeline.placements)
            if (const rt::Symbol* s = library->find(pl.symbol); s && s->kind == rt::Symbol::Kind::Text)
                for (auto& w : wordsOf(s->text.text)) shown.push_back(std::move(w));
        EXPECT_EQ(shown, spoken);
    }
    ASSERT_EQ(soundsOfPage.size(), 4u);
    for (const auto& [frame, sounds] : soundsOfPage) EXPECT_EQ(sounds.size(), 2u) << frame;
}

}  // namespace
}  // namespace app::test
