#pragma once
// The picture of a whole X screen, as a user would see it, read back from the X server
// (for tests of windows of other programs over the app's).

#include <memory>
#include <string>

#include "runtime/display/pixel_image.h"

namespace host::test {

// The root window of the display (":N") as opaque ARGB; none when it cannot be read.
std::shared_ptr<rt::PixelImage> grabXScreen(const std::string& display);

}  // namespace host::test
