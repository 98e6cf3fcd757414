#pragma once
// The value syntaxes of the format. Each returns nothing for text it cannot read; the
// caller names the value in its message.

#include <optional>
#include <string_view>
#include <utility>

#include "runtime/display/shape.h"

namespace rt::content {

// Frame numbers, depths and other whole numbers stay within this, so sums never overflow.
inline constexpr int maxWholeNumber = 1000000;

std::optional<double> parseNumber(std::string_view s);                   // 12, -3.5, 1e3
std::optional<int> parseWholeNumber(std::string_view s);                 // 0..maxWholeNumber, and negatives
std::optional<Color> parseColor(std::string_view s);                     // #rrggbb, #rrggbbaa
std::optional<bool> parseBool(std::string_view s);                       // yes no true false on off
std::optional<Point> parsePoint(std::string_view s);                     // x,y
std::optional<std::pair<int, int>> parseFrameRange(std::string_view s);  // 5 or 5-12

// Names of symbols, instances, labels, gradients, classes and sounds: letters, digits and
// _ - . (no "..", so a sound name can never leave its folder).
bool isName(std::string_view s);

}  // namespace rt::content
