// The page turner on a small book: the pictures of both pages, the authored frames as they
// are drawn, the move to the destination, "pageTurnCompleted", refusal while busy, the
// sparkle burst of a cover-opening turn, pause, and a turner or book that goes mid-turn.

#include <optional>

#include "book/pageTurner.h"
#include "book_controls_support.h"
#include "runtime/display/bitmap.h"
#include "runtime/display/listener_handle.h"

namespace app::test {
namespace {

// Each page is told by its colour at pixel (100, 100): frames 1, 2 and 3 of the book are red,
// green and blue, and the end-of-book menu on frame 4 is yellow. None of them is 0, the value the
// helpers below return for "no picture".
constexpr std::uint32_t red = 0xff0000, green = 0x00ff00, blue = 0x0000ff, yellow = 0xffff00, paper = 0x808080;

// One sample of the turner and its book, taken as a picture is drawn. The turner is hidden and
// back on frame 1 once a turn ends, so what it showed on the way can be checked only from these.
struct Drawn {
    int frame;
    bool visible;
    double maskX, maskY;
    int bookFrame;
    bool sparklesShown;
    bool sparklesPlaying;
};

// Counts the turner's requests for the navigation buttons: one for an accepted turn, none for a
// refused one.
class Navigation : public pageTurnNavigation {
public:
    void displayNavbuttons() override { ++asked; }
    int asked = 0;
};

class PageTurning : public BookControlsTest {
protected:
    // The switch is static and outlives the fixture, so a test that turns it off must not pass
    // that on to the next.
    void TearDown() override { pageTurner::destinationInParts = true; }
    // Opens the book on `frame` and records, for each picture drawn, what the turner shows.
    void open(const std::string& name = "book", int frame = 1) {
        // May be called again within a test: the book, turner, listener and completion count are
        // replaced, but `drawn` and the navigation count carry on, so a test that loops clears
        // those itself.
        book = openBook(name, frame);
        ASSERT_TRUE(book);
        turner = book->child<pageTurner>("mcTurnandroid");
        ASSERT_TRUE(turner);
        turner->setscene(book);
        turner->setNavigation(navigation);
        completed = 0;
        completions = rt::ListenerHandle::listen(stage.root(), "pageTurnCompleted", [this](rt::Event&) {
            ++completed;
            completedOn = book->currentFrame();
        });
        // The hook reads `turner` and `book` when it runs, not when it is set, so it must be
        // emptied before either is reset.
        onDrawn = [this] {
            auto mask = turner->childByName("maskobj");
            auto sparkles = turner->child<rt::Clip>("sparkles");
            drawn.push_back({turner->currentFrame(), turner->visible(), mask ? mask->x() : 0, mask ? mask->y() : 0,
                             book->currentFrame(), sparkles && sparkles->visible(), sparkles && sparkles->isPlaying()});
        };
    }
    // The mask drops the top byte, leaving a value that compares directly with the colours above.
    static std::uint32_t colourOf(const std::shared_ptr<rt::PixelImage>& image) {
        return image ? image->pixel(100, 100) & 0xffffffu : 0;
    }
    // Gives a colour only when the container holds exactly one child and that child is a bitmap,
    // so a match also shows that no earlier picture was left behind. The const cast merely suits
    // colourOf's parameter; nothing is written.
    std::uint32_t shownIn(const char* container) const {
        auto holder = turner->child<rt::Container>(container);
        if (!holder || holder->numChildren() != 1) return 0;
        auto bitmap = std::dynamic_pointer_cast<rt::Bitmap>(holder->childAt(0));
        return bitmap ? colourOf(std::const_pointer_cast<rt::PixelImage>(bitmap->image())) : 0;
    }
    // Keeps drawing order and repeats, so equality with a range means each frame was drawn once,
    // with none skipped.
    std::vector<int> visibleFrames() const {
        std::vector<int> out;
        for (const Drawn& d : drawn)
            if (d.visible) out.push_back(d.frame);
        return out;
    }
    // Finds the first visible sample on that frame. Forward turns use frames 2 to 10 and backward
    // turns 12 to 19, so one search serves a recording that holds both.
    std::optional<Drawn> drawnOn(int frame) const {
        for (const Drawn& d : drawn)
            if (d.visible && d.frame == frame) return d;
        return std::nullopt;
    }

    std::shared_ptr<rt::Clip> book;
    std::shared_ptr<pageTurner> turner;
    std::shared_ptr<Navigation> navigation = std::make_shared<Navigation>();
    rt::ListenerHandle completions;
    int completed = 0;
    // The book's frame read inside the event handler, which shows that the book had already moved
    // when completion was announced.
    int completedOn = 0;
    std::vector<Drawn> drawn;
};

// Both ends are included: range(2, 10) gives nine frames.
std::vector<int> range(int first, int last) {
    std::vector<int> out;
    for (int f = first; f <= last; ++f) out.push_back(f);
    return out;
}

TEST_F(PageTurning, ATurnDrawsBothPagesPlaysItsFramesAndEndsOnTheDestination) {
    // Both pictures whole as the turn starts (the way a window of another scale is drawn);
    // drawn in parts as the leaf uncovers it, the destination is checked frame by frame
    // (page_turn_in_parts_test.cpp).
    pageTurner::destinationInParts = false;
    struct Case {
        const char* what;
        const char* bookToPlay;
        int from, direction;
        const char* destination;
        int destinationFrame;
        std::uint32_t leaving, reaching;
        // What each container shows: the page on top (under the mask) and the one below.
        std::uint32_t inContainer, inContainer2;
        // The backdrop frame the book stands on while the leaf turns, which depends on the book
        // being played: 5 for game1, 6 for game2.
        int turnFrame;
        std::vector<int> frames;
        std::vector<std::string> effects;
    };
    // A forward turn has the page being left on top; a backward turn has the destination on top.
    // Going back from 3 to 2 therefore puts green in the first container and blue in the second.
    const Case cases[] = {
        {"forward", "game1", 1, pageTurner::forward, "2", 2, red, green, red, green, 5, range(2, 10), {"forward"}},
        {"backward", "game1", 3, pageTurner::backward, "2", 2, blue, green, green, blue, 5, range(12, 19), {"back"}},
        {"to the end-of-book menu in book 2",
         "game2",
         3,
         pageTurner::forward,
         "gamemenu",
         4,
         blue,
         yellow,
         blue,
         yellow,
         6,
         range(2, 10),
         {"forward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The app's state is static and carries over between cases, so it is reset first and the
        // values this case needs are set afterwards.
        resetAppClassState();
        services.effects.clear();
        services.menuMusicAsked = 0;
        resizeForAndroid::b_isAndroid = true;
        resizeForAndroid::stageWidth = width;
        resizeForAndroid::stageHeight = height;
        globalSettings::bookToPlay = c.bookToPlay;
        drawn.clear();
        open("book", c.from);
        int destinationEntries = 0;
        // Added before the turn starts, so that the visit made to draw the destination's picture
        // is counted too.
        book->addFrameScript(c.destinationFrame, [&] { ++destinationEntries; });

        // The checks up to the next frames() call run before any frame passes: the flag, both
        // pictures, the containers and the backdrop must all be in place when turnPage returns.
        ASSERT_TRUE(turner->turnPage(c.direction, c.from, c.destination));
        EXPECT_TRUE(pageTurner::isthePageAnimating);
        EXPECT_EQ(navigation->asked, 1);
        EXPECT_EQ(colourOf(turner->leavingImage()), c.leaving);
        EXPECT_EQ(colourOf(turner->destinationImage()), c.reaching);
        ASSERT_TRUE(turner->leavingImage());
        EXPECT_EQ(turner->leavingImage()->width, width);
        EXPECT_EQ(turner->leavingImage()->height, height);
        EXPECT_EQ(shownIn("mcBitMapContainer"), c.inContainer);
        EXPECT_EQ(shownIn("mcBitMapContainer2"), c.inContainer2);
        EXPECT_EQ(book->currentFrame(), c.turnFrame);

        // Far more than the nine frames of the longest sequence, so the turn has finished and come
        // to rest.
        frames(30);
        // Every frame of the sequence is drawn, its first included, over the backdrop.
        EXPECT_EQ(visibleFrames(), c.frames);
        // Samples with the turner hidden are passed over, since the book is then on a page and not
        // on the backdrop.
        for (const Drawn& d : drawn) {
            if (d.visible) {
                EXPECT_EQ(d.bookFrame, c.turnFrame);
            }
        }
        EXPECT_EQ(services.effects, c.effects);

        EXPECT_EQ(completed, 1);
        EXPECT_EQ(completedOn, c.destinationFrame);
        EXPECT_EQ(book->currentFrame(), c.destinationFrame);
        EXPECT_FALSE(book->isPlaying());
        EXPECT_EQ(destinationEntries, 2);  // once for its picture, once at the end
        EXPECT_FALSE(pageTurner::isthePageAnimating);
        EXPECT_FALSE(turner->animating());
        EXPECT_FALSE(turner->visible());
        EXPECT_EQ(turner->currentFrame(), 1);
        EXPECT_FALSE(turner->isPlaying());
        EXPECT_FALSE(turner->leavingImage());
        EXPECT_FALSE(turner->destinationImage());
        EXPECT_EQ(shownIn("mcBitMapContainer"), 0u);
        // The child count is asked for directly because shownIn also gives 0 for a container with
        // several children.
        EXPECT_EQ(turner->child<rt::Container>("mcBitMapContainer2")->numChildren(), 0);
        EXPECT_EQ(services.menuMusicAsked, 1);
        EXPECT_EQ(shownAt(100, 100), c.destinationFrame == 4 ? yellow : green);
        // The navigation object is shared by all the cases and open() leaves its count alone;
        // without this the next case would see 2.
        navigation->asked = 0;
        completions.remove();
        book->removeFromParent();
    }
}

// The mask sheet stands on its cell of each frame, stretched to the screen (twice the design
// page here): design positions times 2.
TEST_F(PageTurning, TheMaskSheetMovesCellByCellAndIsStretchedToTheScreen) {
    // Both turns are recorded into the same list, so the cells below can be taken from either
    // direction.
    open();
    ASSERT_TRUE(turner->turnPage(pageTurner::forward, 1, "2"));
    frames(15);
    ASSERT_TRUE(turner->turnPage(pageTurner::backward, 2, "1"));
    frames(15);
    struct Cell {
        int frame;
        double x, y;
    };
    for (const Cell& c :
         {Cell{2, -343.5, 0}, Cell{4, -682.5, 0}, Cell{6, 0, -502.5}, Cell{9, -1019.95, -502.4},
          Cell{10, -1019.95, -1002.4}, Cell{13, -679.5, -502.5}, Cell{17, -682.45, 0}, Cell{19, 0, 0}}) {
        SCOPED_TRACE(c.frame);
        auto d = drawnOn(c.frame);
        ASSERT_TRUE(d);
        // For example, frame 2 has its cell at -343.5, so the sheet must be drawn at -687.
        EXPECT_DOUBLE_EQ(d->maskX, c.x * 2);
        EXPECT_DOUBLE_EQ(d->maskY, c.y * 2);
    }
    EXPECT_DOUBLE_EQ(turner->childByName("maskobj")->scaleX(), 2);
    EXPECT_DOUBLE_EQ(turner->childByName("maskobj")->scaleY(), 2);
}

TEST_F(PageTurning, ARequestWhileTurningIsRefusedAndChangesNothing) {
    open();
    ASSERT_TRUE(turner->turnPage(pageTurner::forward, 1, "2"));
    frames(3);
    // Notes what a second request could overwrite, to compare after the refusal.
    const int frameNow = turner->currentFrame();
    const auto leaving = turner->leavingImage();
    EXPECT_FALSE(turner->turnPage(pageTurner::backward, 2, "3"));
    EXPECT_EQ(turner->destination(), "2");
    EXPECT_EQ(turner->direction(), pageTurner::forward);
    EXPECT_EQ(turner->currentFrame(), frameNow);
    EXPECT_EQ(turner->leavingImage(), leaving);
    EXPECT_EQ(navigation->asked, 1);
    frames(20);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(book->currentFrame(), 2);
    // Idle again: the next request starts.
    EXPECT_TRUE(turner->turnPage(pageTurner::forward, 2, "3"));
    frames(20);
    // The book was not opened again, so this count includes the first turn.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(book->currentFrame(), 3);
}

TEST_F(PageTurning, OnlyACoverOpeningTurnShowsTheSparklesFromFrameTwoToTen) {
    struct Case {
        const char* what;
        const char* bookName;
        bool sparkleFlag;
        int direction;
        std::vector<int> sparklesShownOn;
        std::vector<std::string> effects;
        bool flagAfter;
    };
    // The flag is used up only by a forward turn of a turner that has sparkles, and the burst then
    // replaces the page sound. A backward turn leaves the flag set and sounds as usual; a turner
    // without sparkles leaves it set and makes no sound.
    const Case cases[] = {
        {"a plain forward turn", "book", false, pageTurner::forward, {}, {"forward"}, false},
        {"a sparkle turn", "book", true, pageTurner::forward, range(2, 10), {}, false},
        {"a backward turn with the flag set", "book", true, pageTurner::backward, {}, {"back"}, true},
        {"a turner without sparkles", "plainBook", true, pageTurner::forward, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        services.effects.clear();
        drawn.clear();
        open(c.bookName, 2);
        // A sparkle turn first leaves the burst stopped mid-way; it must not show on the next.
        appServices::b_playPageTurnWithSparkles = true;
        ASSERT_TRUE(turner->turnPage(pageTurner::forward, 2, "3"));
        frames(15);
        // Drops what the preparing turn recorded, so only the turn under test is judged.
        services.effects.clear();
        drawn.clear();

        appServices::b_playPageTurnWithSparkles = c.sparkleFlag;
        // The destination is page 2 in every case, even for forward turns: the direction argument
        // picks the animation, not the order of the pages.
        ASSERT_TRUE(turner->turnPage(c.direction, 3, "2"));
        frames(25);
        std::vector<int> shown;
        for (const Drawn& d : drawn)
            if (d.visible && d.sparklesShown) shown.push_back(d.frame);
        EXPECT_EQ(shown, c.sparklesShownOn);
        // The burst is still playing on frame 9 and has stopped by frame 10, the last of the turn.
        // That stopped burst is what a later plain turn must keep hidden.
        if (!c.sparklesShownOn.empty()) {
            EXPECT_TRUE(drawnOn(9)->sparklesPlaying);
            EXPECT_FALSE(drawnOn(10)->sparklesPlaying);
        }
        EXPECT_EQ(services.effects, c.effects);
        EXPECT_EQ(appServices::b_playPageTurnWithSparkles, c.flagAfter);
        EXPECT_EQ(book->currentFrame(), 2);
        completions.remove();
        book->removeFromParent();
    }
}

TEST_F(PageTurning, PauseHoldsTheTurnWhereItIsAndResumingPlaysItOn) {
    open();
    turner->pause(false);  // idle: nothing to play on
    frames(3);
    EXPECT_EQ(turner->currentFrame(), 1);
    EXPECT_FALSE(turner->isPlaying());

    ASSERT_TRUE(turner->turnPage(pageTurner::forward, 1, "2"));
    frames(4);
    turner->pause(true);
    const int heldOn = turner->currentFrame();
    // Long enough for the whole turn to finish if the pause did not hold it.
    frames(30);
    EXPECT_EQ(turner->currentFrame(), heldOn);
    EXPECT_TRUE(pageTurner::isthePageAnimating);
    EXPECT_EQ(completed, 0);
    turner->pause(false);
    frames(15);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(book->currentFrame(), 2);
    // The held frame appears once, although 30 frames passed on it: samples follow pictures drawn,
    // not time.
    EXPECT_EQ(visibleFrames(), range(2, 10));
}

TEST_F(PageTurning, ATurnerOrBookThatGoesMidTurnLeavesNothingRunning) {
    for (bool wholeBook : {false, true}) {
        SCOPED_TRACE(wholeBook ? "the book goes" : "the turner goes");
        open();
        ASSERT_TRUE(turner->turnPage(pageTurner::forward, 1, "2"));
        frames(4);
        // Must come before the turner is reset, as the hook would otherwise go through a null
        // pointer on the next picture.
        onDrawn = {};
        std::weak_ptr<pageTurner> gone = turner;
        if (wholeBook) {
            book->removeFromParent();
            // The book owns the turner as its child, so the test's own reference to the book has
            // to go as well before the turner can be destroyed.
            book.reset();
        } else {
            turner->removeFromParent();
        }
        turner.reset();
        // Expiry shows that nothing else, such as a running turn, keeps the turner alive. The
        // static flag must fall with it, or the app would go on believing that a page is turning.
        EXPECT_TRUE(gone.expired());
        EXPECT_FALSE(pageTurner::isthePageAnimating);
        frames(30);
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(services.menuMusicAsked == 0);
        if (book) {
            EXPECT_EQ(book->currentFrame(), 5);  // stays on the backdrop
        }
        completions.remove();
        if (book) book->removeFromParent();
    }
}

}  // namespace
}  // namespace app::test
