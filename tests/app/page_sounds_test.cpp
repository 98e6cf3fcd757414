// A page's sounds are everything on its frame of the main animation, at any depth and any
// frame of the clips placed there, and nothing of another page's frame. They are decoded off
// the main thread for as long as the preload is held; a preload dropped first delivers
// nothing.

#include <gtest/gtest.h>

#include "book/pageSounds.h"
#include "runtime/display/clip.h"
#include "runtime/display/symbol.h"
#include "sound_app_support.h"

namespace app::test {
namespace {

class PageSounds : public SoundAppTest {
protected:
    PageSounds()
        : SoundAppTest(
              {{"a_voice", 0.2f, 300}, {"a_word", 0.3f, 300}, {"a_deep", 0.35f, 300}, {"b_voice", 0.4f, 300}}) {
        stage.setSoundSink(&sound->spanSink());
        rt::LibraryBuilder b;
        // Page A: a hotspot whose word plays on a later frame, inside a clip inside a clip.
        b.clip("deep").frames(4).sound("a_deep", 2, 4);
        b.clip("hotspot").frames(10).place(1, "deep", "", 6, 10).sound("a_word", 3, 5);
        b.clip("pageA").frames(20).place(1, "hotspot", "hotspot_1", 12, 20);
        b.clip("pageB").frames(20);
        b.clip("narrationA").frames(10).sound("a_voice", 2, 10);
        b.clip("narrationB").frames(10).sound("b_voice", 2, 10);
        b.clip("book")
            .frames(2)
            .place(1, "pageA", "page", 1, 1)
            .place(2, "narrationA", "readToMe_Text", 1, 1)
            .place(1, "pageB", "page", 2, 2)
            .place(2, "narrationB", "readToMe_Text", 2, 2);
        library = b.build();
        book = library->makeClip("book");
        book->gotoAndStop(1);
        stage.root()->addChild(book);
    }
    ~PageSounds() override { stage.root()->removeChildren(); }

    // Lets every decode in flight land on the main thread.
    void settle() {
        ASSERT_TRUE(stage.completions().waitIdle(std::chrono::seconds(10)));
        stage.completions().drain();
    }
    rt::SoundBank& bank() { return sound->bank(); }

    std::shared_ptr<const rt::Library> library;
    std::shared_ptr<rt::Clip> book;
};

TEST_F(PageSounds, AllThePageCanPlayAndNothingElse) {
    EXPECT_EQ(soundsOnFrame(*book, 1), (std::vector<std::string>{"a_deep", "a_voice", "a_word"}));
    EXPECT_EQ(soundsOnFrame(*book, 2), (std::vector<std::string>{"b_voice"}));
    EXPECT_TRUE(soundsOnFrame(*book, 3).empty());
}

TEST_F(PageSounds, HeldPreloadDecodesBeforeTheSoundsPlay) {
    auto ahead = bank().preload(soundsOnFrame(*book, 1), stage.completions());
    settle();
    for (const char* name : {"a_voice", "a_word", "a_deep"}) EXPECT_TRUE(bank().has(name)) << name;
    EXPECT_FALSE(bank().has("b_voice"));
    book->child<rt::Clip>("readToMe_Text")->gotoAndPlay(2);
    advance(100);
    EXPECT_EQ(soundNow(), "a_voice");
    EXPECT_EQ(bank().decodedOnMainThread(), 0u) << "the voice was ready";
    // Without a preload the voice is decoded when it starts, in the frame.
    book->gotoAndStop(2);
    book->child<rt::Clip>("readToMe_Text")->gotoAndPlay(2);
    advance(100);
    EXPECT_EQ(soundNow(), "b_voice");
    EXPECT_EQ(bank().decodedOnMainThread(), 1u);
}

TEST_F(PageSounds, ADroppedPreloadDeliversNothing) {
    {
        auto ahead = bank().preload(soundsOnFrame(*book, 1), stage.completions());
    }  // the page left before its sounds arrived
    auto replaced = bank().preload({"a_voice"}, stage.completions());
    replaced = bank().preload({"b_voice"}, stage.completions());  // a newer page's preload replaces it
    settle();
    for (const char* name : {"a_voice", "a_word", "a_deep"}) EXPECT_FALSE(bank().has(name)) << name;
    EXPECT_TRUE(bank().has("b_voice"));
}

}  // namespace
}  // namespace app::test
