#pragma once
// Draws a frame of a Lottie animation with rlottie into a picture of our own format: both
// are premultiplied ARGB in 32-bit words, so the pixels compare as they stand.

#include <rlottie.h>

#include <memory>
#include <string>

#include "runtime/display/pixel_image.h"

namespace lottie_export {

// Null when rlottie cannot read the animation.
inline std::unique_ptr<rlottie::Animation> loadLottie(const std::string& json) {
    // No cache: each animation is parsed anew, never taken from an earlier one of the same key.
    return rlottie::Animation::loadFromData(json, "", "", false);
}

inline void drawLottieFrame(rlottie::Animation& animation, int frame, rt::PixelImage& picture) {
    rlottie::Surface surface(reinterpret_cast<std::uint32_t*>(picture.data.data()),
                             static_cast<std::size_t>(picture.width), static_cast<std::size_t>(picture.height),
                             static_cast<std::size_t>(picture.stride));
    animation.renderSync(static_cast<std::size_t>(frame), surface, false);
}

}  // namespace lottie_export
