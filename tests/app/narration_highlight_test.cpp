// The narration clip highlights the word being spoken, following the mixer's place in its
// voice: a sound with timings, one without, and a text that does not match its sound.

#include <gtest/gtest.h>

#include <fstream>

#include "book/narrationClip.h"
#include "runtime/display/text_box.h"
#include "sound_app_support.h"

namespace app::test {
namespace {

class NarrationHighlight : public SoundAppTest {
protected:
    NarrationHighlight() : SoundAppTest({{"line", 0.3f, 1600}, {"untimed", 0.4f, 1600}}) {
        stage.setSoundSink(&sound->spanSink());
        registerNarrationClip(rt::ClassRegistry::global());
        std::ofstream(folder_.path() / "line.words") << "0 300 Hop\n300 600 hop\n900 1400 hooray\n";
        rt::LibraryBuilder b;
        auto text = [&b](const std::string& name, const std::string& words) {
            rt::TextSymbol t;
            t.text = words;
            b.text(name, t);
        };
        text("spoken", "Hop, hop... hooray!");
        text("other", "Something else entirely");
        b.clip("narration")
            .frames(40)
            .bind(narrationClip::className)
            .place(1, "spoken", "words", 1, 40)
            .sound("line", 2, 40);
        b.clip("mismatch")
            .frames(40)
            .bind(narrationClip::className)
            .place(1, "other", "words", 1, 40)
            .sound("line", 2, 40);
        b.clip("untimed")
            .frames(40)
            .bind(narrationClip::className)
            .place(1, "spoken", "words", 1, 40)
            .sound("untimed", 2, 40);
        library = b.build();
    }
    // What plays goes before the sound system does.
    ~NarrationHighlight() override { stage.root()->removeChildren(); }

    std::shared_ptr<narrationClip> add(const std::string& symbol) {
        auto clip = std::dynamic_pointer_cast<narrationClip>(library->makeClip(symbol));
        EXPECT_TRUE(clip);
        if (!clip) return nullptr;
        stage.root()->addChild(clip);
        box = std::dynamic_pointer_cast<rt::TextBox>(clip->childByName("words"));
        EXPECT_TRUE(box);
        return clip;
    }
    // The highlighted characters of the clip's text, or "" when none are.
    std::string lit() const {
        if (!box || !box->hasHighlight()) return "";
        return box->text().substr(box->highlightBegin(), box->highlightEnd() - box->highlightBegin());
    }

    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<rt::TextBox> box;
};

// Times from the start of the voice; the clip's frames (24 a second) fall a little before
// each, so each is well inside what it checks.
TEST_F(NarrationHighlight, FollowsTheVoiceWordByWord) {
    auto clip = add("narration");
    ASSERT_TRUE(clip);
    advance(100);
    EXPECT_EQ(lit(), "") << "at rest on frame 1 (narration off) the text shows as it is";
    clip->gotoAndPlay(2);
    struct Step {
        const char* where;
        double atMs;
        const char* lit;
    };
    const Step steps[] = {
        {"inside word 1", 150, "Hop"},     {"inside word 2", 450, "hop"},
        {"in the pause", 750, ""},         {"inside the last word", 1150, "hooray"},
        {"after the last word", 1500, ""},
    };
    double now = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.where);
        advance(s.atMs - now);
        now = s.atMs;
        EXPECT_EQ(lit(), s.lit);
    }
    advance(200);  // past the clip's last frame
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_EQ(lit(), "");
}

// Stopped in the middle of a word (the page paused), the voice is gone and so is the
// highlight; played on, the voice comes back at the frame's place and the highlight with it.
TEST_F(NarrationHighlight, PausingAndResumingStayInStep) {
    auto clip = add("narration");
    ASSERT_TRUE(clip);
    clip->gotoAndPlay(2);
    advance(450);
    ASSERT_EQ(lit(), "hop");
    clip->stop();
    advance(500);
    EXPECT_EQ(lit(), "");
    EXPECT_FALSE(clip->soundPositionMs("line"));
    clip->play();
    advance(60);
    const auto at = clip->soundPositionMs("line");
    ASSERT_TRUE(at);
    EXPECT_GT(*at, 400);
    EXPECT_LT(*at, 600);
    EXPECT_EQ(lit(), "hop");
    advance(600);  // on into the last word, 500 ms of voice later
    EXPECT_EQ(lit(), "hooray");
}

TEST_F(NarrationHighlight, WithoutTimingsOrMatchingTextNothingIsHighlighted) {
    for (const char* symbol : {"untimed", "mismatch"}) {
        SCOPED_TRACE(symbol);
        auto clip = add(symbol);
        ASSERT_TRUE(clip);
        clip->gotoAndPlay(2);
        for (int i = 0; i < 12; ++i) {
            advance(100);
            EXPECT_EQ(lit(), "");
        }
        EXPECT_TRUE(clip->soundPositionMs(clip->soundName())) << "the voice does play";
        clip->removeFromParent();
    }
}

// The k-th timed word is the k-th whole word of the text, punctuation apart; a word that is
// not there leaves the text without highlighting.
TEST(SpokenWordRanges, FindsEachWordInOrderAsAWholeWord) {
    auto words = [](std::initializer_list<const char*> ws) {
        rt::WordTimings t;
        double at = 0;
        for (const char* w : ws) t.push_back({at, at += 100, w});
        return t;
    };
    struct Case {
        const char* text;
        rt::WordTimings words;
        std::vector<TextRange> ranges;
    };
    const Case cases[] = {
        {"Pop a balloon!", words({"Pop", "a", "balloon"}), {{0, 3}, {4, 5}, {6, 13}}},
        {"Bye bye, friends!", words({"Bye", "bye", "friends"}), {{0, 3}, {4, 7}, {9, 16}}},
        {"Here's the cake!", words({"Here's", "the", "cake"}), {{0, 6}, {7, 10}, {11, 15}}},
        {"a cat, a hat", words({"a", "a", "hat"}), {{0, 1}, {7, 8}, {9, 12}}},
        {"Balloon Party!", words({"Balloon", "Party", "Time"}), {}},
        {"They hop and dance!", words({"hop", "They"}), {}},  // out of order
        {"Hopping", words({"Hop"}), {}},                      // only part of a word
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(spokenWordRanges(c.text, c.words), c.ranges);
    }
}

}  // namespace
}  // namespace app::test
