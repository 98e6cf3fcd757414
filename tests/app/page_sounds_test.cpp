// A page's sounds are decoded off the main thread when the page is entered: those of its own
// clips at any frame and depth and those of the clips beside it on the main animation, not
// another page's; a page left before they arrive drops them.

#include <gtest/gtest.h>

#include "book/pageSounds.h"
#include "book/scene.h"
#include "sound_app_support.h"

namespace app::test {
namespace {

class PageSounds : public SoundAppTest {
protected:
    PageSounds()
        : SoundAppTest({{"a_voice", 0.2f, 300}, {"a_word", 0.3f, 300}, {"a_deep", 0.35f, 300},
                        {"b_voice", 0.4f, 300}}) {
        stage.setSoundSink(&sound->spanSink());
        rt::ClassRegistry::global().add<scene>("preloadTestPage");
        rt::LibraryBuilder b;
        // Page A: a hotspot whose word plays on a later frame, inside a clip inside a clip.
        b.clip("deep").frames(4).sound("a_deep", 2, 4);
        b.clip("hotspot").frames(10).place(1, "deep", "", 6, 10).sound("a_word", 3, 5);
        b.clip("pageA").frames(20).bind("preloadTestPage").place(1, "hotspot", "hotspot_1", 12, 20);
        b.clip("pageB").frames(20).bind("preloadTestPage");
        b.clip("narrationA").frames(10).sound("a_voice", 2, 10);
        b.clip("narrationB").frames(10).sound("b_voice", 2, 10);
        b.clip("book")
            .frames(2)
            .place(1, "pageA", "page", 1, 1)
            .place(2, "narrationA", "readToMe_Text", 1, 1)
            .place(1, "pageB", "page", 2, 2)
            .place(2, "narrationB", "readToMe_Text", 2, 2);
        library = b.build();
    }
    ~PageSounds() override { stage.root()->removeChildren(); }

    // Lets every decode in flight land on the main thread.
    void settle() {
        ASSERT_TRUE(stage.completions().waitIdle(std::chrono::seconds(10)));
        stage.completions().drain();
    }
    rt::SoundBank& bank() { return sound->bank(); }

    std::shared_ptr<const rt::Library> library;
};

TEST_F(PageSounds, AllThePageCanPlayAndNothingElse) {
    auto book = library->makeClip("book");
    book->gotoAndStop(1);
    stage.root()->addChild(book);
    auto page = book->child<scene>("page");
    ASSERT_TRUE(page);
    EXPECT_EQ(soundsOfPage(*page), (std::vector<std::string>{"a_deep", "a_voice", "a_word"}));
}

TEST_F(PageSounds, EnteringAPageDecodesItsSoundsBeforeTheyPlay) {
    auto book = library->makeClip("book");
    book->gotoAndStop(1);
    stage.root()->addChild(book);
    settle();
    for (const char* name : {"a_voice", "a_word", "a_deep"}) EXPECT_TRUE(bank().has(name)) << name;
    EXPECT_FALSE(bank().has("b_voice")) << "the next page's sounds wait for it";
    // Its narration then plays without a decode on the main thread.
    book->child<rt::Clip>("readToMe_Text")->gotoAndPlay(2);
    advance(100);
    EXPECT_EQ(soundNow(), "a_voice");
    EXPECT_EQ(bank().decodedOnMainThread(), 0u);

    book->gotoAndStop(2);
    settle();
    EXPECT_TRUE(bank().has("b_voice"));
    EXPECT_EQ(bank().decodedOnMainThread(), 0u);
}

TEST_F(PageSounds, APageLeftBeforeItsSoundsArriveDropsThem) {
    auto book = library->makeClip("book");
    book->gotoAndStop(1);
    stage.root()->addChild(book);
    book->gotoAndStop(2);  // page A leaves in the same frame
    settle();
    for (const char* name : {"a_voice", "a_word", "a_deep"}) EXPECT_FALSE(bank().has(name)) << name;
    EXPECT_TRUE(bank().has("b_voice"));
    // A page the controller destroys stops its preload too.
    book->gotoAndStop(1);
    book->child<scene>("page")->destroy();
    settle();
    EXPECT_FALSE(bank().has("a_voice"));
}

}  // namespace
}  // namespace app::test
