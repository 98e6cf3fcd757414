/*
 * Holds a shared, read-only image and calls invalidate() when the image is set or the smoothing
 * really changes.
 */
#include "runtime/display/bitmap.h"

namespace rt {

Bitmap::Bitmap(std::shared_ptr<const PixelImage> image, bool smoothing)
    : image_(std::move(image)), smoothing_(smoothing) {
    setTouchDefault(false);
}

void Bitmap::setImage(std::shared_ptr<const PixelImage> image) {
    image_ = std::move(image);
    invalidate();
}

void Bitmap::setSmoothing(bool v) {
    if (smoothing_ != v) {
        smoothing_ = v;
        invalidate();
    }
}

Rect Bitmap::contentBounds() const {
    // No image gives a default Rect; otherwise one unit per pixel.
    if (!image_) return {};
    return {0, 0, static_cast<double>(image_->width), static_cast<double>(image_->height)};
}

}  // namespace rt
