/*
 * Keeps a box size clamped to zero or more, a shared picture and a smoothing flag, calling
 * invalidate() as they change.
 */
#include "runtime/display/video_surface.h"

#include <algorithm>

namespace rt {

VideoSurface::VideoSurface(double width, double height)
    : boxWidth_(std::max(0.0, width)), boxHeight_(std::max(0.0, height)) {
    setTouchDefault(false);
}

void VideoSurface::setBoxSize(double w, double h) {
    w = std::max(0.0, w);
    h = std::max(0.0, h);
    if (w == boxWidth_ && h == boxHeight_) return;
    boxWidth_ = w;
    boxHeight_ = h;
    invalidate();
}

void VideoSurface::setPicture(std::shared_ptr<const PixelImage> picture) {
    picture_ = std::move(picture);
    // Counts null and a repeated pointer too: unlike the other setters, this one makes no equality
    // check.
    ++pictureCount_;
    invalidate();
}

void VideoSurface::setSmoothing(bool v) {
    if (smoothing_ == v) return;
    smoothing_ = v;
    invalidate();
}

}  // namespace rt
