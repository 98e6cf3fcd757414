#pragma once
// The page arrows of arrow mode: "butLeft" (symbol PAGETURNBACK, the previous page) and
// "butRight" (PAGETURNNEXT, the next page) on the main animation. Frame 2 shows the arrow,
// frame 1 only its touch area "hitarea"; the controller chooses the frame from the arrows
// setting and listens for clicks, which the clip takes on either frame.
//
// The first time the clip shows frame 1 it stops there, moves the touch area on an iPad,
// fits itself to the screen and raises the touch area by 20 units.

#include "runtime/display/clip.h"

class pageTurnArrow : public rt::Clip {
public:
    enum class Kind { previous, next };
    pageTurnArrow(const rt::ClipInit& init, Kind kind);

    static constexpr const char* previousSymbol = "PAGETURNBACK";
    static constexpr const char* nextSymbol = "PAGETURNNEXT";

    Kind kind() const { return kind_; }

private:
    void firstShown();

    Kind kind_;
    bool shown_ = false;
};
