// Book 2's last three pages on the real content, in the app on the headless host: page 5
// (the sandcastle), the song page and the end page. Their frame tables acting on the authored
// pages, the song page moving on by itself, the end page's replayed narration, the hotspots'
// sounds; and on the installed files, the narration and the song fitting their clips and the
// book's music looping.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "app_host_support.h"
#include "book/hotSpotClip.h"
#include "book/pageTurner.h"
#include "book/pages/book2EndPage.h"
#include "book/pages/book2SongPage.h"
#include "book/scene.h"
#include "book/sceneController.h"
#include "book/screenTouch.h"
#include "cover/closeAnimations.h"
#include "media/sound_measure.h"
#include "runtime/content/library_loader.h"
#include "runtime/media/sound/sound_file.h"
#include "runtime/media/sound/word_timings.h"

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

// Children on both pictures that stand visibly elsewhere (half a design pixel, 1 %, 1 degree).
std::vector<std::string> jumpsBetween(const Poses& a, const Poses& b) {
    std::vector<std::string> jumps;
    for (const auto& [child, p] : a) {
        auto it = b.find(child);
        if (it == b.end()) continue;
        const Pose& q = it->second;
        if (std::abs(p.x - q.x) > 0.5 || std::abs(p.y - q.y) > 0.5 || std::abs(p.scaleX - q.scaleX) > 0.01 ||
            std::abs(p.scaleY - q.scaleY) > 0.01 || std::abs(p.rotation - q.rotation) > 1 ||
            std::abs(p.alpha - q.alpha) > 0.02 || p.visible != q.visible) {
            char text[200];
            std::snprintf(text, sizeof text, " stands at %.1f,%.1f scale %.3f,%.3f rotation %.1f alpha %.2f", q.x, q.y,
                          q.scaleX, q.scaleY, q.rotation, q.alpha);
            jumps.push_back((child->name().empty() ? "a placement" : child->name()) + text);
        }
    }
    return jumps;
}

class Book2LastPages : public AppScenario {
protected:
    static constexpr double framePeriod = 1000.0 / 24;
    // Book 2's pages are frames 189 to 195 of the main animation.
    static constexpr int endPageFrame = 195;

    void SetUp() override {
        if (!realContentInstalled()) GTEST_FAIL() << buildInstallDir().string() << "/main.lib is not installed";
    }
    void TearDown() override { closeAnimations::isClosed = false; }

    // Book 2 in a reading mode, on its first page.
    void open(bool playToMe, bool narration) {
        run.reset();  // one app at a time
        run = std::make_unique<AppRun>(realLaunch(480, 800));
        ASSERT_TRUE(*run);
        ASSERT_TRUE(run->reach("mommyMenu1", 10000));
        run->advance(1000);
        run->tap("playGame2");
        ASSERT_TRUE(run->reach("mommyMenu2", 2000));
        globalSettings::b_NarratorOn = narration;
        run->tap(playToMe ? "but_play" : "but_read");
        ASSERT_TRUE(run->reach("game2", 2000));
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
    static int labelFrame(const rt::Clip& clip, const std::string& name) {
        for (const auto& l : clip.labels())
            if (l.name == name) return l.frame;
        return 0;
    }

    std::unique_ptr<AppRun> run;
};

// The song page plays to its frame 154 and the book is on page 7 at once, with no turn
// animation, whether or not the narration is on; the song is heard on the way.
TEST_F(Book2LastPages, TheSongPageMovesToTheEndPageByItselfWithNoTurn) {
    for (const bool narration : {true, false}) {
        SCOPED_TRACE(narration ? "narration on" : "narration off");
        open(false, narration);
        ASSERT_TRUE(turnTo(6));
        auto song = std::dynamic_pointer_cast<book2_scene5>(page());
        ASSERT_TRUE(song);
        EXPECT_EQ(song->totalFrames(), 157);
        EXPECT_EQ(labelFrame(*song, "activityClose"), 155);
        int lastSeen = 0;
        bool turned = false, songHeard = false;
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                turned = turned || pageTurner::isthePageAnimating;
                songHeard = songHeard || hearing("book2_songx");
                if (page() == song) lastSeen = song->currentFrame();
                return controller()->iframeAt == 7;
            },
            10000));
        EXPECT_FALSE(turned);
        EXPECT_TRUE(songHeard);
        // Frame 154's script moves the book on inside the frame that reaches it.
        EXPECT_EQ(lastSeen, book2_scene5::songEndFrame - 1);
        EXPECT_EQ(run->frame(), endPageFrame);
        EXPECT_TRUE(std::dynamic_pointer_cast<book2_scene6>(page()));
        EXPECT_EQ(page()->name(), "game2_sceneAnim7");
        EXPECT_TRUE(sceneController::b_isOnEndPage);
        run.reset();
    }
}

// With the cover closed when the song ends, the song page stays on 154, paused (its touch
// area no longer listens), and the book stays on page 6 for the closed-cover logic.
TEST_F(Book2LastPages, WithTheCoverClosedTheSongPageStopsAndHandsOver) {
    open(false, true);
    ASSERT_TRUE(turnTo(6));
    auto song = page();
    frames(100);
    closeAnimations::isClosed = true;
    frames(100);
    EXPECT_EQ(controller()->iframeAt, 6);
    EXPECT_EQ(page(), song);
    EXPECT_EQ(song->currentFrame(), book2_scene5::songEndFrame);
    EXPECT_FALSE(song->isPlaying());
    EXPECT_EQ(run->frame(), endPageFrame - 1);
    auto area = std::dynamic_pointer_cast<screenTouch>(song->childByName("touchScreenObj"));
    ASSERT_TRUE(area);
    EXPECT_FALSE(area->listening());
}

// "thenar" replays from its frame 2 when the end page passes its frame 13 (the intro) and 141
// (the boat's animation), only with narration on; it goes back to rest when it has played.
TEST_F(Book2LastPages, TheEndPageReplaysItsEndNarrationOnlyWithNarrationOn) {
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
            heard = heard || hearing("book2_thenar");
        };
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                watch();
                return end->atRest() && !end->isPlaying();
            },
            15000));
        EXPECT_EQ(end->currentFrame(), book2::scene6Frames.resting);
        frames(70);  // the replay from 13 plays out
        watch();
        tapOn(end->childByName("hotspot_3"));
        ASSERT_TRUE(run->advanceUntil(
            [&] {
                watch();
                return end->currentFrame() == book2::scene6Frames.resting && end->currentHotSpot.expired();
            },
            15000));
        frames(70);
        watch();
        if (narration) {
            EXPECT_EQ(startedAt, (std::vector<int>{13, 141}));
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
TEST_F(Book2LastPages, EachHotspotPlaysItsEffectThenSaysItsWord) {
    const SpotSounds cases[] = {
        {5, "hotspot_1", "sparkle", "say_castle"}, {5, "hotspot_2", "boing", "say_bucket"},
        {5, "hotspot_3", "giggle", "say_bunny"},   {7, "hotspot_1", "twinkle", "say_sun"},
        {7, "hotspot_2", "chirp", "say_seagull"},  {7, "hotspot_3", "giggle", "say_bye_bye"},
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
};

// The frame tables acting on the authored story pages: labels where the table puts them, the
// intro coming to rest on "activity", and each hotspot's animation running to its end frame
// and ending in the resting pose, back on "activity". The hotspot children are sound clips
// whose scripts end where their clips end.
TEST_F(Book2LastPages, TheFrameTablesOnTheAuthoredPages) {
    const PageCase cases[] = {{5, &book2::scene4Frames}, {7, &book2::scene6Frames}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE("page " + std::to_string(c.page));
        open(true, false);
        ASSERT_TRUE(turnTo(c.page));
        auto p = page();
        const storyPageFrames& t = *c.frames;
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
        // The sandcastle is the hotspot clip the table names for this book's page 5.
        if (c.page == 5) {
            EXPECT_EQ(p->child<hotSpotClip>("hotspot_1")->rule().symbol, std::string("hotspotmc_3_b2_s4"));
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

        for (std::size_t n = 0; n < t.hotspotEnds.size(); ++n) {
            const std::string label = "hotspot_" + std::to_string(n + 1);
            SCOPED_TRACE(label);
            const int from = labelFrame(*p, label), end = t.hotspotEnds[n];
            tapOn(p->childByName(label));
            int lastInAnimation = 0;
            Poses lastPose;
            ASSERT_TRUE(run->advanceUntil(
                [&] {
                    const int f = p->currentFrame();
                    if (f >= from && f < end) {
                        lastInAnimation = f;
                        lastPose = posesOf(*p);
                    }
                    return lastInAnimation > 0 && p->atRest() && p->currentHotSpot.expired();
                },
                10000));
            EXPECT_EQ(p->currentFrame(), t.resting);
            // It ran to its end frame, whose script sent the page back.
            EXPECT_EQ(lastInAnimation, end - 1);
            EXPECT_EQ(jumpsBetween(rest, lastPose), std::vector<std::string>{});
            frames(2);
        }
        run.reset();
    }
}

// In book 2 the music player plays book 2's own music.
TEST_F(Book2LastPages, Book2PlaysItsOwnMusic) {
    open(false, true);
    ASSERT_TRUE(run->advanceUntil([&] { return hearing("game2bkMusic"); }, 20000));
    EXPECT_FALSE(hearing("game1bkMusic"));
}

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

struct SideClip {
    std::string role;  // "readToMe_Text", "playToMe_Text" or "theSong"
    int mainFrame;
    const rt::Symbol* symbol;
};

// The narration and song clips beside pages 5 to 7 in the installed main.lib against the
// sounds the build made: each carries its sound from frame 2 to its last frame, its words end
// before the clip stops it, its text shows exactly the words spoken, and the song has ended
// by itself when its page moves on.
TEST(Book2LastPagesSound, NarrationAndSongFitTheirClips) {
    const auto install = buildInstallDir();
    rt::LoadOptions options;
    options.loadBitmaps = false;
    auto lib = rt::loadLibraryFile(install / "main.lib", options);
    ASSERT_TRUE(lib) << lib.error();
    const auto library = lib.value();
    const rt::Symbol* main = library->find("main");
    ASSERT_TRUE(main);
    std::vector<SideClip> clips;
    for (const auto& p : main->timeline.placements)
        if ((p.instanceName == "readToMe_Text" || p.instanceName == "playToMe_Text" || p.instanceName == "theSong") &&
            p.firstFrame >= 193 && p.firstFrame <= 195)
            clips.push_back({p.instanceName, p.firstFrame, library->find(p.symbol)});
    // Pages 5 and 7 in both modes, and the song.
    ASSERT_EQ(clips.size(), 5u);
    const double frameMs = 1000.0 / library->frameRate();
    for (const SideClip& c : clips) {
        ASSERT_TRUE(c.symbol);
        SCOPED_TRACE(c.symbol->name + " as " + c.role);
        const auto& timeline = c.symbol->timeline;
        ASSERT_EQ(timeline.sounds.size(), 1u);
        const rt::SoundSpan& span = timeline.sounds.front();
        EXPECT_EQ(span.firstFrame, 2);
        EXPECT_EQ(span.lastFrame, timeline.frameCount);
        auto sound = rt::loadSoundFile((install / "sounds" / (span.sound + ".ogg")).string(), span.sound);
        ASSERT_TRUE(sound) << sound.error();
        const double voiceMs = (timeline.frameCount - 2) * frameMs;
        if (c.role == "theSong") {
            EXPECT_EQ(timeline.frameCount, 185);
            EXPECT_LE(sound.value()->durationMs(), (book2_scene5::songEndFrame - 2) * frameMs)
                << "the song is cut when its page moves on";
            continue;
        }
        EXPECT_NE(span.sound.find(c.role == "readToMe_Text" ? "textRead" : "textPlay"), std::string::npos);
        std::ifstream in(install / "sounds" / (span.sound + ".words"));
        if (!in) GTEST_SKIP() << "speech was made without word timings";
        std::ostringstream text;
        text << in.rdbuf();
        auto words = rt::parseWordTimings(text.str());
        ASSERT_TRUE(words) << words.error();
        ASSERT_FALSE(words.value().empty());
        EXPECT_LE(words.value().back().endMs, voiceMs) << "the last word is cut";
        std::vector<std::string> spoken, shown;
        for (const auto& w : words.value()) spoken.push_back(w.word);
        for (const auto& p : timeline.placements)
            if (const rt::Symbol* s = library->find(p.symbol); s && s->kind == rt::Symbol::Kind::Text)
                for (auto& w : wordsOf(s->text.text)) shown.push_back(std::move(w));
        EXPECT_EQ(shown, spoken);
    }
}

// The end narration that the page replays is heard to its end inside its clip.
TEST(Book2LastPagesSound, TheReplayedEndNarrationFitsItsClip) {
    const auto install = buildInstallDir();
    rt::LoadOptions options;
    options.loadBitmaps = false;
    auto lib = rt::loadLibraryFile(install / "main.lib", options);
    ASSERT_TRUE(lib) << lib.error();
    const rt::Symbol* thenar = lib.value()->find("b2s6_thenar");
    ASSERT_TRUE(thenar);
    ASSERT_EQ(thenar->timeline.sounds.size(), 1u);
    const rt::SoundSpan& span = thenar->timeline.sounds.front();
    EXPECT_EQ(span.sound, "book2_thenar");
    EXPECT_EQ(span.firstFrame, 2);
    auto sound = rt::loadSoundFile((install / "sounds" / (span.sound + ".ogg")).string(), span.sound);
    ASSERT_TRUE(sound) << sound.error();
    EXPECT_LE(sound.value()->durationMs(), (span.lastFrame - 2) * 1000.0 / lib.value()->frameRate());
}

// Book 2's music joins its end to its start without a click or a gap.
TEST(Book2LastPagesSound, TheMusicLoopsWithoutASeam) {
    auto sound = rt::loadSoundFile((buildInstallDir() / "sounds" / "game2bkMusic.ogg").string(), "game2bkMusic");
    ASSERT_TRUE(sound) << sound.error();
    EXPECT_GT(sound.value()->durationMs(), 10000);
    EXPECT_EQ(rt::soundtest::loopJoinFaults(*sound.value()), "");
}

}  // namespace
}  // namespace app::test
