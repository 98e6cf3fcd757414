// Picture files from any bytes: a picture decodes within the budget with its pixels all
// there, or fails with a message naming the file.

#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "runtime/media/image/image_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto decoded = rt::decodeImage(data, size, "fuzz.png");
    if (!decoded) {
        FUZZ_CHECK(fuzz::startsWith(decoded.error(), "fuzz.png: "), decoded.error());
        return 0;
    }
    const rt::PixelImage& image = *decoded.value();
    FUZZ_CHECK(
        image.width > 0 && image.height > 0 && image.width <= rt::maxPictureSide && image.height <= rt::maxPictureSide,
        std::to_string(image.width) + " x " + std::to_string(image.height));
    FUZZ_CHECK(
        image.stride >= image.width * 4 && image.data.size() == std::size_t(image.stride) * std::size_t(image.height),
        "stride " + std::to_string(image.stride) + ", " + std::to_string(image.data.size()) + " bytes");
    return 0;
}
