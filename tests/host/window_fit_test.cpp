// The stage's place in a desktop window of any size: whole, as large as it fits, centred,
// in the window's pixels.

#include <gtest/gtest.h>

#include "host/window_fit.h"

namespace host {
namespace {

TEST(WindowFit, ShowsTheWholeStageCentredAtTheLargestScale) {
    const struct {
        const char* what;
        int windowW, windowH, pixelW, pixelH;
        double scale;
        int x, y, width, height;
    } cases[] = {
        {"the starting window", 320, 480, 320, 480, 1, 0, 0, 320, 480},
        {"twice the size", 640, 960, 640, 960, 2, 0, 0, 640, 960},
        {"wider: bars left and right", 800, 900, 800, 900, 1.875, 100, 0, 600, 900},
        {"taller: bars above and below", 320, 800, 320, 800, 1, 0, 160, 320, 480},
        {"smaller than the stage", 200, 200, 200, 200, 200.0 / 480, 33, 0, 133, 200},
        {"a high-density screen", 320, 480, 640, 960, 2, 0, 0, 640, 960},
        {"a window of no size", 0, 0, 0, 0, 1, 0, 0, 320, 480},
    };
    for (const auto& c : cases) {
        const WindowFit f = WindowFit::make(320, 480, c.windowW, c.windowH, c.pixelW, c.pixelH);
        EXPECT_DOUBLE_EQ(f.scale, c.scale) << c.what;
        EXPECT_EQ(f.x, c.x) << c.what;
        EXPECT_EQ(f.y, c.y) << c.what;
        EXPECT_EQ(f.width, c.width) << c.what;
        EXPECT_EQ(f.height, c.height) << c.what;
        // Whatever the window, the stage is inside it.
        if (c.pixelW > 0) {
            EXPECT_LE(f.x + f.width, c.pixelW) << c.what;
            EXPECT_LE(f.y + f.height, c.pixelH) << c.what;
        }
    }
}

TEST(WindowFit, WindowPositionsMapToTheStageAndBack) {
    const WindowFit f = WindowFit::make(320, 480, 400, 300, 800, 600);  // scale 1.25, 200 px bars
    for (const rt::Point p : {rt::Point{0, 0}, rt::Point{160, 240}, rt::Point{320, 480}, rt::Point{17.5, 401}}) {
        // Where the frame shows a stage point, in window points.
        const double wx = (f.x + p.x * f.scale) / f.pixelsPerPointX, wy = (f.y + p.y * f.scale) / f.pixelsPerPointY;
        const rt::Point back = f.stagePoint(wx, wy);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
        const rt::Point share = f.stagePointOfShare(wx / 400, wy / 300);
        EXPECT_NEAR(share.x, p.x, 1e-9);
        EXPECT_NEAR(share.y, p.y, 1e-9);
    }
    // A point on a bar lies off the stage.
    EXPECT_LT(f.stagePoint(10, 150).x, 0);
}

}  // namespace
}  // namespace host
