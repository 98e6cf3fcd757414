#pragma once
// The page turner of the books: the class of the turn animation (the main animation's child
// "mcTurnandroid"). A turn takes the page being left from the picture the display shows and
// draws the page being reached, into two screen-sized pictures kept from turn to turn, stands the main animation on its page-turn frame while the leaf
// turns over the pictures, then moves the main animation to the destination and raises
// "pageTurnCompleted" on it.
//
// The animation is authored: frame 1 idle, "turnLeft" (2 to 11) forward, "turnRight" (12 to
// 20) backward. Its frame scripts slide the mask sheet "maskobj" cell by cell, stretch the
// mask and the leaf to the screen, play the effects and run the sparkle burst of a turn made
// by opening the cover. Everything a turn does runs in the turner's own frame scripts, which go
// with it. While it is on the stage and no turn runs, a frame listener makes the turn's two
// screen-sized pictures a part a frame until they are whole, so that the first turn does not
// take their memory in the frame that starts it.

#include <array>
#include <memory>
#include <string>

#include "appbase/classFields.h"
#include "book/pageTurnDestination.h"
#include "runtime/display/clip.h"
#include "runtime/display/listener_handle.h"

namespace rt {
struct PixelImage;
}

// What the turner asks of the book's controller while a turn starts: the arrows for the
// page being reached, before that page is drawn.
class pageTurnNavigation {
public:
    virtual ~pageTurnNavigation() = default;
    virtual void displayNavbuttons() = 0;
};

#define STORYBOOK_PAGE_TURNER_CLASS_FIELDS(X) \
    /* A page turn is being animated. */      \
    X(bool, isthePageAnimating, false)

class pageTurner : public rt::Clip {
public:
    explicit pageTurner(const rt::ClipInit& init);
    // A turner that goes mid-turn leaves the class-level flag clear.
    ~pageTurner() override;
    pageTurner(const pageTurner&) = delete;
    pageTurner& operator=(const pageTurner&) = delete;

    static constexpr int forward = 1;
    static constexpr int backward = 2;
    static constexpr int frameCount = 20;
    // Where "maskobj" stands on each frame, in the 320 x 480 design units.
    struct SheetPosition {
        double x, y;
    };
    static const std::array<SheetPosition, frameCount> sheetPositions;

    // The main animation: the clip that is drawn and moved between frames.
    void setscene(std::weak_ptr<rt::Clip> scene) { thescene = std::move(scene); }
    // The controller that sets the arrows for the destination; may be none.
    void setNavigation(std::weak_ptr<pageTurnNavigation> navigation) { thenavigation = std::move(navigation); }
    // Starts a turn (direction forward or backward) from the main animation's current frame
    // to the destination (a frame number in decimal or a label). false when busy.
    bool turnPage(int direction, int currentFrame, const std::string& destination);
    // Run by the last frame of each sequence.
    void finishedPageFlip();
    // Only while a turn runs: true holds the animation where it is, false plays it on.
    void pause(bool paused);

    bool animating() const { return b_Animating; }
    // The pictures kept for the next turn; null before they are made.
    std::array<const rt::PixelImage*, 2> keptPictures() const { return {spareLeaving_.get(), spareReaching_.get()}; }
    int direction() const { return turnDirection; }
    const std::string& destination() const { return destFrame; }
    // The picture of the page being left and of the destination, while a turn runs.
    const std::shared_ptr<rt::PixelImage>& leavingImage() const { return leaving_; }
    const std::shared_ptr<rt::PixelImage>& destinationImage() const { return reaching_; }
    // The destination is drawn over the turn's first frames, each drawing the columns the
    // leaf uncovers (pageTurnDestination); off, it is drawn whole when the turn starts (for
    // comparisons: the frames are the same either way).
    static inline bool destinationInParts = true;
    // The destination is still being drawn in parts.
    bool drawingDestination() const { return destinationParts_.active(); }

    STORYBOOK_PAGE_TURNER_CLASS_FIELDS(STORYBOOK_DECLARE_CLASS_FIELD)
    static void resetClassState(){STORYBOOK_PAGE_TURNER_CLASS_FIELDS(STORYBOOK_RESET_CLASS_FIELD)}

    std::weak_ptr<rt::Clip> thescene;
    std::weak_ptr<pageTurnNavigation> thenavigation;
    bool b_Animating = false;
    std::string destFrame;
    int turnDirection = forward;

protected:
    void addedToStage() override;
    void removedFromStage() override;

private:
    void onFrame(int frame);
    void prepareKeptPictures();
    void stretchToScreen(bool withLeaf);
    void restSparkles();
    std::shared_ptr<rt::PixelImage> shownPicture(rt::Clip& scene);
    std::shared_ptr<rt::PixelImage> drawScene(rt::Clip& scene, std::shared_ptr<rt::PixelImage>& spare) const;
    void releaseImages();
    // The columns of the screen (x from, to) where the destination can show on the frame
    // whose sheet position is set.
    std::pair<double, double> destinationColumns() const;
    void drawDestinationPart();

    // This turn was started with the cover-opening sparkles.
    bool sparkleTurn_ = false;
    std::shared_ptr<rt::PixelImage> leaving_;
    std::shared_ptr<rt::PixelImage> reaching_;
    // The screen-sized pictures of the last turn, kept for the next one.
    std::shared_ptr<rt::PixelImage> spareLeaving_;
    std::shared_ptr<rt::PixelImage> spareReaching_;
    pageTurnDestination destinationParts_;
    rt::FrameListenerHandle preparing_;
};
