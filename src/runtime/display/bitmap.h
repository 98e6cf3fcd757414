#pragma once
// A picture in the tree: a PixelImage drawn at the object's origin, one pixel per unit.
// Snapshots of the tree come back as PixelImages and are shown again through a Bitmap.

#include <memory>

#include "runtime/display/display_object.h"
#include "runtime/display/pixel_image.h"

namespace rt {

class Bitmap : public DisplayObject {
public:
    explicit Bitmap(std::shared_ptr<const PixelImage> image = nullptr, bool smoothing = false);

    const std::shared_ptr<const PixelImage>& image() const { return image_; }
    void setImage(std::shared_ptr<const PixelImage> image);
    // Smoothing filters the picture when it is scaled or turned; without it pixels stay sharp.
    bool smoothing() const { return smoothing_; }
    void setSmoothing(bool v);

    Rect contentBounds() const override;
    bool contentHit(Point p) const override { return contentBounds().contains(p); }

private:
    std::shared_ptr<const PixelImage> image_;
    bool smoothing_;
};

}  // namespace rt
