// The destination of a page turn drawn in parts, over the frames that uncover it, against
// drawn whole when the turn starts: every frame of every turn of both books shows the same
// picture either way, the turn's first frame and the frame that enters the destination
// included. Each book is read twice, alike in every step, once each way. The pictures match
// as golden images do: where the drawing is cut between parts, a row or column of pixels on
// the cut may be a few steps of a channel off (a gradient stepped from the cut, a costly shape
// laid down from its kept picture in one drawing and drawn from its paths in the other).

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>

#include "../media/golden.h"
#include "book/pageTurner.h"
#include "book1_roads_support.h"

namespace app::test {
namespace {

class TurnInParts : public Book1Roads {
protected:
    // Every frame of every turn of `book` in "PlayToMe", forward from the title page to the
    // last page, back, and forward again to the end-of-book menu; each turn 1.5 s after the
    // page was reached. `seen` gets each frame.
    void readTurns(int book, bool inParts, const std::function<void(const rt::PixelImage&)>& seen) {
        pageTurner::destinationInParts = inParts;
        AppRun run(realLaunch(480, 800));
        ASSERT_TRUE(run.reach("mommyMenu1", 10000));
        run.advance(1000);
        run.tap("playGame" + std::to_string(book));
        ASSERT_TRUE(run.reach("mommyMenu2", 3000));
        run.tap("but_play");
        ASSERT_TRUE(run.reach("game" + std::to_string(book), 3000));
        auto controller = run.app().mySceneController;
        ASSERT_TRUE(controller);
        auto turner = controller->mcTurn.lock();
        ASSERT_TRUE(turner);
        const double period = 1000.0 / run.stage().frameRate();
        for (int turn = 1; turn <= 19; ++turn) {
            SCOPED_TRACE("turn " + std::to_string(turn));
            run.advance(1500);
            if (turn <= 6 || turn > 12) controller->clickedRight();
            else controller->clickedLeft();
            ASSERT_TRUE(turner->animating());
            EXPECT_EQ(turner->drawingDestination(), inParts);
            while (turner->animating()) {
                run.advance(period);
                seen(run.host().frame());
            }
            // The frame that enters the destination.
            run.advance(period);
            seen(run.host().frame());
        }
    }
    void TearDown() override { pageTurner::destinationInParts = true; }

    TempFolder frames;
};

TEST_F(TurnInParts, EveryFrameOfEveryTurnIsTheSameAsWithTheDestinationDrawnWhole) {
    for (int book : {1, 2}) {
        SCOPED_TRACE("book " + std::to_string(book));
        int written = 0;
        readTurns(book, false, [&](const rt::PixelImage& frame) {
            std::ofstream out(frames.path() / std::to_string(written++), std::ios::binary);
            out.write(reinterpret_cast<const char*>(frame.data.data()), std::streamsize(frame.data.size()));
        });
        int read = 0, largest = 0;
        std::int64_t mostDiffering = 0;
        readTurns(book, true, [&](const rt::PixelImage& frame) {
            SCOPED_TRACE("frame " + std::to_string(read));
            rt::PixelImage whole = frame;
            std::ifstream in(frames.path() / std::to_string(read++), std::ios::binary);
            ASSERT_TRUE(in.read(reinterpret_cast<char*>(whole.data.data()), std::streamsize(whole.data.size())));
            EXPECT_TRUE(rt::test::imagesMatch(frame, whole, {8, 0.005}));
            const auto d = rt::test::compareImages(frame, whole, 0);
            largest = std::max(largest, d.largest);
            mostDiffering = std::max(mostDiffering, d.differing);
        });
        EXPECT_EQ(read, written);
        EXPECT_GE(written, 19 * 9);
        RecordProperty("largest_channel_difference_book" + std::to_string(book), largest);
        RecordProperty("most_pixels_differing_in_a_frame_book" + std::to_string(book), int(mostDiffering));
    }
}

}  // namespace
}  // namespace app::test
