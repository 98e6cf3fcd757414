/*
 * Works out where the scaled stage lies in the window's pixels, then runs the same placement
 * backwards to turn pointer positions into stage coordinates.
 */
#include "host/window_fit.h"

#include <algorithm>

#include "runtime/media/render/renderer.h"

namespace host {

WindowFit WindowFit::make(int stageWidth, int stageHeight, int windowWidth, int windowHeight, int pixelWidth,
                          int pixelHeight) {
    WindowFit f;
    f.width = std::max(0, stageWidth);
    f.height = std::max(0, stageHeight);
    // Returning here leaves scale at 1 and the private pixel sizes at 0, so the divisions by scale
    // stay valid.
    if (stageWidth <= 0 || stageHeight <= 0 || windowWidth <= 0 || windowHeight <= 0 || pixelWidth <= 0 ||
        pixelHeight <= 0)
        return f;
    f.pixelWidth_ = pixelWidth;
    f.pixelHeight_ = pixelHeight;
    f.pixelsPerPointX = double(pixelWidth) / windowWidth;
    f.pixelsPerPointY = double(pixelHeight) / windowHeight;
    // The smaller ratio lets the whole stage fit: 320 x 480 in 1000 x 960 pixels gives min(3.125,
    // 2) = 2, and a picture 640 wide then starts at x = 180.
    f.scale = std::min(double(pixelWidth) / stageWidth, double(pixelHeight) / stageHeight);
    // The renderer's own rounding, so that the frame fills the place exactly.
    const rt::PictureSize size = rt::Renderer::stagePictureSize(stageWidth, stageHeight, f.scale);
    f.width = std::min(size.width, pixelWidth);
    f.height = std::min(size.height, pixelHeight);
    f.x = (pixelWidth - f.width) / 2;
    f.y = (pixelHeight - f.height) / 2;
    return f;
}

// Positions over the bars aren't clamped, so they come out negative or beyond the stage's size.
rt::Point WindowFit::stagePoint(double windowX, double windowY) const {
    return {(windowX * pixelsPerPointX - x) / scale, (windowY * pixelsPerPointY - y) / scale};
}

rt::Point WindowFit::stagePointOfShare(double shareX, double shareY) const {
    // Without a pixel size, the share is taken of the unscaled stage.
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return {shareX * width, shareY * height};
    return {(shareX * pixelWidth_ - x) / scale, (shareY * pixelHeight_ - y) / scale};
}

}  // namespace host
