// The page turner's two pictures: the page being left is the picture the display shows, and
// both pictures are made ahead while no turn runs, kept from turn to turn, unless someone
// still holds them, and take the screen's new size.

#include "book/pageTurner.h"
#include "book_controls_support.h"
#include "media/golden.h"

namespace app::test {
namespace {

class TurnPictures : public BookControlsTest {
protected:
    void SetUp() override {
        book = openBook();
        ASSERT_TRUE(book);
        turner = book->child<pageTurner>("mcTurnandroid");
        ASSERT_TRUE(turner);
        turner->setscene(book);
    }
    // A turn to `destination` and back to rest.
    void turn(int direction, const char* destination) {
        ASSERT_TRUE(turner->turnPage(direction, book->currentFrame(), destination));
        frames(30);
        ASSERT_FALSE(turner->animating());
    }

    std::shared_ptr<rt::Clip> book;
    std::shared_ptr<pageTurner> turner;
};

TEST_F(TurnPictures, TheLeftPageIsTheShownPictureAndBothPicturesAreKept) {
    const rt::PixelImage shown = picture;
    ASSERT_TRUE(turner->turnPage(pageTurner::forward, 1, "2"));
    const rt::PixelImage* leaving = turner->leavingImage().get();
    const rt::PixelImage* reaching = turner->destinationImage().get();
    EXPECT_TRUE(rt::test::imagesMatch(*turner->leavingImage(), shown, {0, 0.0}));
    frames(30);

    // Kept, and filled anew: the page being left is now page 2.
    const rt::PixelImage shownOnPage2 = picture;
    ASSERT_NE(shownOnPage2.pixel(100, 100), shown.pixel(100, 100));
    ASSERT_TRUE(turner->turnPage(pageTurner::backward, 2, "1"));
    EXPECT_EQ(turner->leavingImage().get(), leaving);
    EXPECT_EQ(turner->destinationImage().get(), reaching);
    EXPECT_TRUE(rt::test::imagesMatch(*turner->leavingImage(), shownOnPage2, {0, 0.0}));
    EXPECT_EQ(turner->destinationImage()->pixel(100, 100), shown.pixel(100, 100));
    frames(30);
}

TEST_F(TurnPictures, ThePicturesAreMadeAheadWhileNoTurnRuns) {
    // A part a frame: neither is whole after a few frames; both within a second or two.
    frames(3);
    for (const rt::PixelImage* kept : turner->keptPictures()) EXPECT_TRUE(!kept || kept->width == 0);
    frames(40);
    const auto kept = turner->keptPictures();
    for (const rt::PixelImage* p : kept) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, width);
        EXPECT_EQ(p->height, height);
    }
    // The first turn takes them.
    const rt::PixelImage shown = picture;
    ASSERT_TRUE(turner->turnPage(pageTurner::forward, 1, "2"));
    EXPECT_EQ(turner->leavingImage().get(), kept[0]);
    EXPECT_EQ(turner->destinationImage().get(), kept[1]);
    EXPECT_TRUE(rt::test::imagesMatch(*turner->leavingImage(), shown, {0, 0.0}));
    frames(30);
}

TEST_F(TurnPictures, APictureStillHeldIsNotDrawnOver) {
    turn(pageTurner::forward, "2");
    ASSERT_TRUE(turner->turnPage(pageTurner::backward, 2, "1"));
    const auto held = turner->leavingImage();
    const rt::PixelImage before = *held;
    frames(30);
    turn(pageTurner::forward, "2");
    EXPECT_NE(turner->leavingImage(), held);
    EXPECT_TRUE(rt::test::imagesMatch(*held, before, {0, 0.0}));
}

TEST_F(TurnPictures, KeptPicturesTakeTheScreensNewSize) {
    turn(pageTurner::forward, "2");
    stage.resize(width / 2, height / 2);
    resizeForAndroid::stageWidth = width / 2;
    resizeForAndroid::stageHeight = height / 2;
    frames(1);
    ASSERT_TRUE(turner->turnPage(pageTurner::backward, 2, "1"));
    for (const auto& p : {turner->leavingImage(), turner->destinationImage()}) {
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, width / 2);
        EXPECT_EQ(p->height, height / 2);
    }
    EXPECT_TRUE(rt::test::imagesMatch(*turner->leavingImage(), picture, {0, 0.0}));
    frames(30);
}

}  // namespace
}  // namespace app::test
