#pragma once
// Picture files (PNG and JPEG) into PixelImages. A file that is not a picture gives a clear
// error text naming the file; nothing throws.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/display/pixel_image.h"

namespace rt {

struct ImageResult {
    std::shared_ptr<PixelImage> image;  // null on failure
    std::string error;                  // empty on success
    explicit operator bool() const { return image != nullptr; }
};

// Reads and decodes a file; the kind is found from the bytes, not the name.
ImageResult loadImageFile(const std::string& path);
// Decodes bytes in memory; `name` appears in error texts.
ImageResult decodeImage(const std::uint8_t* data, std::size_t size, std::string_view name);
// Writes a PNG (for screenshots and golden images). Returns an error text, empty on success.
std::string savePng(const PixelImage& image, const std::string& path);

}  // namespace rt
