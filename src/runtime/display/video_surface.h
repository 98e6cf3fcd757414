#pragma once
// A video surface: shows the latest picture of a moving-picture source (the camera) scaled
// to the surface's box. The source sets each new picture from code; the renderer draws it,
// and camera sampling reduces it to one average colour (Renderer::reduceToOnePixel).

#include <memory>

#include "runtime/display/display_object.h"
#include "runtime/display/pixel_image.h"

namespace rt {

class VideoSurface : public DisplayObject {
public:
    // A surface of width x height units; until a picture arrives it draws nothing.
    explicit VideoSurface(double width = 320, double height = 240);

    // The box the picture is scaled to, in the object's own coordinates from (0, 0).
    double boxWidth() const { return boxWidth_; }
    double boxHeight() const { return boxHeight_; }
    void setBoxSize(double w, double h);

    // The latest picture; null clears the surface.
    const std::shared_ptr<const PixelImage>& picture() const { return picture_; }
    void setPicture(std::shared_ptr<const PixelImage> picture);
    // How many pictures have been set, so a sampler can tell a new picture from the last.
    std::uint64_t pictureCount() const { return pictureCount_; }

    // Filtering of the scaled picture; without it pixels stay sharp.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rect contentBounds() const override { return {0, 0, boxWidth_, boxHeight_}; }
    bool contentHit(Point p) const override { return contentBounds().contains(p); }

private:
    double boxWidth_, boxHeight_;
    std::shared_ptr<const PixelImage> picture_;
    std::uint64_t pictureCount_ = 0;
    bool smoothing_ = false;
};

}  // namespace rt
