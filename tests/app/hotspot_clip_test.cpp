// The hotspot sound clips' own scripts: the page's animation waits while a word is spoken,
// and with narration off the word is skipped. First every clip of the table on a bare page,
// then one of them on the fixture's page, touched through its hotspot and heard.

#include "book/hotSpotBalloonClip.h"
#include "book/hotSpotClip.h"
#include "hotspot_fixture.h"
#include "runtime/display/symbol.h"

namespace app::test {
namespace {

class HotSpotClips : public StageAppTest {
protected:
    static constexpr int hotspotLabelFrame = 10;

    // A page of 60 frames whose "hotspot_1" animation starts at frame 10, with the clip of
    // the rule as its child "hotspot_1".
    void place(const hotSpotClipRule& rule) {
        rt::ClassRegistry registry;
        registerHotSpotClips(registry);
        rt::LibraryBuilder b;
        const int snd1Frame = rule.endFrame + 2;
        auto c = b.clip(rule.symbol).frames(rule.endFrame + 6).label("sound", 2).label("word", 8).bind(rule.symbol);
        if (rule.kind == hotSpotClipRule::variation::playsSnd1) c.label("snd1", snd1Frame);
        b.clip("page")
            .frames(60)
            .label("activity", 1)
            .label("hotspot_1", hotspotLabelFrame)
            .place(1, rule.symbol, "hotspot_1", 1, 60);
        lib = b.build();
        const auto* factory = registry.find(rule.symbol);
        ASSERT_TRUE(factory);
        rt::ClassRegistry::global().add(rule.symbol, *factory);
        pageClip = lib->makeClip("page");
        stage.root()->addChild(pageClip);
        pageClip->gotoAndStop("activity");
        spot = std::dynamic_pointer_cast<hotSpotClip>(pageClip->childByName("hotspot_1"));
        ASSERT_TRUE(spot);
        driver.frames(1);
        EXPECT_EQ(spot->currentFrame(), 1);
        EXPECT_FALSE(spot->isPlaying());
    }
    void tearDownPage() {
        if (pageClip) pageClip->removeFromParent();
        pageClip.reset();
        spot.reset();
    }

    std::shared_ptr<const rt::Library> lib;
    std::shared_ptr<rt::Clip> pageClip;
    std::shared_ptr<hotSpotClip> spot;
};

TEST_F(HotSpotClips, EveryClipHoldsThePageForTheWordAndSkipsItWithoutNarration) {
    using variation = hotSpotClipRule::variation;
    for (const hotSpotClipRule& rule : hotSpotClip::rules) {
        SCOPED_TRACE(rule.symbol);
        for (bool narration : {true, false}) {
            SCOPED_TRACE(narration ? "narration on" : "narration off");
            globalSettings::b_NarratorOn = narration;
            place(rule);
            const int snd1Frame = rule.endFrame + 2;
            const int pageResumesAt = rule.kind == variation::sendsPageToHotspot1 ? hotspotLabelFrame : -1;

            // The short segment rests again at frame 7 and never holds the page.
            pageClip->gotoAndPlay("hotspot_1");
            spot->gotoAndPlay(2);
            driver.frames(6);
            EXPECT_EQ(spot->currentFrame(), 1);
            EXPECT_FALSE(spot->isPlaying());
            EXPECT_TRUE(pageClip->isPlaying());
            if (rule.kind == variation::sendsPageToHotspot1) {  // sent back to its label at frame 3
                EXPECT_LE(pageClip->currentFrame(), hotspotLabelFrame + 5);
            }

            // After its word a clip goes on to its "snd1" segment or rests.
            auto expectAfterTheWord = [&] {
                if (rule.kind == variation::playsSnd1) {
                    EXPECT_EQ(spot->currentFrame(), snd1Frame);
                    EXPECT_TRUE(spot->isPlaying());
                } else {
                    EXPECT_EQ(spot->currentFrame(), 1);
                    EXPECT_FALSE(spot->isPlaying());
                }
            };
            // The spoken segment.
            pageClip->gotoAndPlay("hotspot_1");
            spot->gotoAndPlay(8);
            if (!narration) {
                EXPECT_TRUE(pageClip->isPlaying());
                expectAfterTheWord();
                tearDownPage();
                continue;
            }
            // The page waits on its first frame until the end frame, then plays on.
            while (spot->currentFrame() < rule.endFrame - 1) {
                ASSERT_FALSE(pageClip->isPlaying());
                ASSERT_EQ(pageClip->currentFrame(), hotspotLabelFrame);
                ASSERT_TRUE(spot->isPlaying());
                driver.frames(1);
            }
            driver.frames(1);
            EXPECT_TRUE(pageClip->isPlaying());
            if (pageResumesAt > 0) {
                EXPECT_EQ(pageClip->currentFrame(), pageResumesAt);
            }
            expectAfterTheWord();
            tearDownPage();
        }
    }
}

TEST_F(HotSpotClips, TheBalloonClipSpeaksOnEvenPassesAndSendsThePageToTheBalloon) {
    rt::ClassRegistry registry;
    registerHotSpotBalloonClip(registry);
    rt::ClassRegistry::global().add(hotSpotBalloonClip::symbolName, *registry.find(hotSpotBalloonClip::symbolName));
    rt::LibraryBuilder b;
    b.clip(hotSpotBalloonClip::symbolName)
        .frames(41)
        .label("a", 3)
        .label("b", 16)
        .label("c", 29)
        .bind(hotSpotBalloonClip::symbolName);
    b.clip("page")
        .frames(60)
        .label("activity", 1)
        .label("hotspot_1", 10)
        .label("hotspot_3", 30)
        .label("hotspot_4", 40)
        .label("hotspot_5", 50)
        .place(1, hotSpotBalloonClip::symbolName, "hotspot_1", 1, 60);
    lib = b.build();

    struct Touch {
        int segment;             // the segment the sequencer plays
        const char* pageHeldOn;  // with narration on; null: the clip rests at once
    };
    // The counter is 1 before the first touch: every second touch speaks.
    const Touch touches[] = {{0, nullptr},     {1, "hotspot_4"}, {2, nullptr},
                             {0, "hotspot_3"}, {1, nullptr},     {2, "hotspot_5"}};
    for (bool narration : {true, false}) {
        SCOPED_TRACE(narration ? "narration on" : "narration off");
        globalSettings::b_NarratorOn = narration;
        pageClip = lib->makeClip("page");
        stage.root()->addChild(pageClip);
        pageClip->gotoAndStop("activity");
        auto balloon = std::dynamic_pointer_cast<hotSpotBalloonClip>(pageClip->childByName("hotspot_1"));
        ASSERT_TRUE(balloon);
        EXPECT_EQ(balloon->passCount(), 1);
        for (std::size_t i = 0; i < std::size(touches); ++i) {
            SCOPED_TRACE(i);
            const auto& seg = hotSpotBalloonClip::segments[static_cast<std::size_t>(touches[i].segment)];
            pageClip->gotoAndPlay("hotspot_1");
            balloon->gotoAndPlay(seg.first);
            EXPECT_EQ(balloon->passCount(), static_cast<int>(i) + 2);
            if (!narration || !touches[i].pageHeldOn) {
                EXPECT_EQ(balloon->currentFrame(), hotSpotBalloonClip::restFrame);
                EXPECT_FALSE(balloon->isPlaying());
                EXPECT_TRUE(pageClip->isPlaying());
                continue;
            }
            const int heldOn = *pageClip->resolveFrame(touches[i].pageHeldOn);
            while (balloon->currentFrame() < seg.last - 1) {
                ASSERT_EQ(pageClip->currentFrame(), heldOn);
                ASSERT_FALSE(pageClip->isPlaying());
                ASSERT_TRUE(balloon->isPlaying());
                driver.frames(1);
            }
            driver.frames(1);
            EXPECT_TRUE(pageClip->isPlaying());
            EXPECT_EQ(balloon->currentFrame(), hotSpotBalloonClip::restFrame);
            EXPECT_FALSE(balloon->isPlaying());
        }
        tearDownPage();
    }
}

// The fixture's "spokenPage": a hotspot whose clip has a short sound and then a word.
class SpokenHotSpot : public HotSpotPageTest {
protected:
    SpokenHotSpot() {
        registerHotSpotClips(rt::ClassRegistry::global());
        spots.clear();
        padListener.remove();
        page->clip->removeFromParent();
        page->clip = library->makeClip("spokenPage");
        stage.root()->addChild(page->clip);
        page->clip->gotoAndStop("activity");
        page->clip->addFrameScript(2, [this] { page->clip->stop(); });
        page->clip->addFrameScript(30, [this] {
            page->ended.push_back(page->clip->currentLabel());
            page->finishedAnimation();
            page->clip->gotoAndStop("activity");
        });
        spots["hotspot_1"] = std::make_shared<hotSpot>(clip("hotspot_1"), page);
        advance(2 * frameMs);
    }

    // The page's frame over the next ms, sampled once a frame.
    std::vector<int> pageFrames(double ms) {
        std::vector<int> out;
        for (double done = 0; done < ms; done += frameMs) {
            advance(frameMs);
            out.push_back(page->clip->currentFrame());
        }
        return out;
    }
};

TEST_F(SpokenHotSpot, WithNarrationThePageAnimationStartsWhenTheWordHasBeenSpoken) {
    tap("hotspot_1");
    EXPECT_EQ(listen(1500), std::vector<std::string>{"seg_a"});
    EXPECT_EQ(page->ended, std::vector<std::string>{"hotspot_1"});

    tap("hotspot_1");
    listen(2 * stepMs);
    EXPECT_EQ(soundNow(), "seg_b");
    // Frames 8 to 18 of the clip: the page stands on its label's frame meanwhile.
    const std::vector<int> held = pageFrames(8 * frameMs);
    EXPECT_EQ(held, std::vector<int>(held.size(), 3));
    EXPECT_EQ(soundNow(), "seg_b");
    listen(4 * frameMs);
    EXPECT_EQ(soundNow(), "");
    EXPECT_GT(page->clip->currentFrame(), 3);
    listen(1500);
    EXPECT_EQ(page->ended, (std::vector<std::string>{"hotspot_1", "hotspot_1"}));
}

TEST_F(SpokenHotSpot, WithoutNarrationTheWordIsSkippedAndTheIndexStillMovesOn) {
    globalSettings::b_NarratorOn = false;
    const std::vector<std::vector<std::string>> touches = {{"seg_a"}, {}, {"seg_a"}};
    for (std::size_t i = 0; i < touches.size(); ++i) {
        SCOPED_TRACE(i);
        page->ended.clear();
        tap("hotspot_1");
        const int startedAt = page->clip->currentFrame();
        advance(2 * frameMs);
        EXPECT_GT(page->clip->currentFrame(), startedAt);  // the animation runs at once
        EXPECT_EQ(listen(1500), touches[i]);
        EXPECT_EQ(page->ended, std::vector<std::string>{"hotspot_1"});
    }
}

}  // namespace
}  // namespace app::test
