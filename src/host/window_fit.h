#pragma once
// Where the stage sits in a desktop window of any size: the stage keeps the size it started
// with (what the app fitted its screens to), and the window shows it whole, as large as it
// fits, centred, with black bars on the two sides it does not fill. The frame is drawn at
// the window's scale in the window's own pixels (which a high-density screen has more of
// than the window has points), and pointer positions go back through the same placement.

#include "runtime/base/geometry.h"

namespace host {

struct WindowFit {
    // A stage of stageWidth x stageHeight in a window of windowWidth x windowHeight points,
    // drawn into pixelWidth x pixelHeight pixels. A window of no size (minimised) shows the
    // stage unscaled at its top left.
    static WindowFit make(int stageWidth, int stageHeight, int windowWidth, int windowHeight, int pixelWidth,
                          int pixelHeight);

    // Window pixels per stage pixel: the scale the frame is drawn at.
    double scale = 1;
    // The frame's place in the window, in pixels; the rest is the bars.
    int x = 0, y = 0, width = 0, height = 0;
    // Window pixels per window point (above 1 on a high-density screen).
    double pixelsPerPointX = 1, pixelsPerPointY = 1;

    // A position in window points (the mouse) on the stage.
    rt::Point stagePoint(double windowX, double windowY) const;
    // A position given as a share of the window's width and height (a finger) on the stage.
    rt::Point stagePointOfShare(double shareX, double shareY) const;

    bool operator==(const WindowFit&) const = default;

private:
    int pixelWidth_ = 0, pixelHeight_ = 0;
};

}  // namespace host
