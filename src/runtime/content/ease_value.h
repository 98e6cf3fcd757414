#pragma once
// The value of a keyframe's `ease`: a named curve (linear, in, out, inOut) or the control
// points of a cubic Bézier written as x1,y1,x2,y2.

#include <optional>
#include <string>
#include <string_view>

#include "runtime/display/ease.h"

namespace rt::content {

// Nothing, with `why` saying what is wrong, for text that is not an ease.
std::optional<Ease> parseEase(std::string_view s, std::string& why);

}  // namespace rt::content
