#pragma once
// Picture files (PNG and JPEG) into PixelImages. A file that is not a picture gives a clear
// error text naming the file; nothing throws.
//
// Every picture must fit a budget, checked against its header before its pixels are
// allocated: a header can claim any size, and a few kilobytes of PNG hold 8192 x 8192
// pixels. A file cut short is found before its pixels are allocated too, and one that is cut
// and then closed with an end marker is damaged, never shown padded with grey.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/base/result.h"
#include "runtime/display/pixel_image.h"

namespace rt {

// At most this many pixels a side, and at most this many bytes of decoded pixels (4 a pixel):
// 4096 x 4096, well within what a low-end tablet can give one picture.
inline constexpr int maxPictureSide = 4096;
inline constexpr std::int64_t maxPictureBytes = std::int64_t(64) << 20;

// Reads and decodes a file; the kind is found from the bytes, not the name.
Result<std::shared_ptr<PixelImage>> loadImageFile(const std::string& path);
// Decodes bytes in memory; `name` appears in error texts.
Result<std::shared_ptr<PixelImage>> decodeImage(const std::uint8_t* data, std::size_t size, std::string_view name);
// Writes a PNG (for screenshots and golden images).
Status savePng(const PixelImage& image, const std::string& path);

}  // namespace rt
