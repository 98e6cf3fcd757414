#pragma once
// Path data in the manner of SVG: M L H V C S Q T Z, upper case absolute, lower case relative
// to the current point; numbers separated by spaces or commas; a command letter may be left
// out when it repeats (after M, further pairs are lines). Quadratic curves become cubics.

#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/shape.h"

namespace rt::content {

// Appends the segments of `data` to `out`. Returns an error text, empty on success.
std::string parsePathData(std::string_view data, std::vector<PathSegment>& out);

}  // namespace rt::content
