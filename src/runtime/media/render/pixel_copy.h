#pragma once
// Copies pixels between pictures of the same size.

#include <vector>

#include "runtime/base/geometry.h"
#include "runtime/display/pixel_image.h"

namespace rt {

// Copies `from` into `to` within `areas` (whole-pixel rectangles), or whole when there are
// none. Pictures of different sizes are left alone.
void copyPixels(const PixelImage& from, PixelImage& to, const std::vector<Rect>& areas);

}  // namespace rt
