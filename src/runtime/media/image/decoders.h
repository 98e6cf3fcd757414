#pragma once
// The picture decoders behind loadImageFile/decodeImage. Each takes the whole file in
// memory and gives a premultiplied picture or an error text naming `name`.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/media/image/image_file.h"

namespace rt::image {

bool looksLikePng(const std::uint8_t* data, std::size_t size);
bool looksLikeJpeg(const std::uint8_t* data, std::size_t size);

Result<std::shared_ptr<PixelImage>> decodePng(const std::uint8_t* data, std::size_t size, std::string_view name);
Result<std::shared_ptr<PixelImage>> decodeJpeg(const std::uint8_t* data, std::size_t size, std::string_view name);

// Whether the data runs to the picture's end marker (PNG's IEND chunk, JPEG's EOI), found
// by walking the chunks or marker segments by their lengths: a file that is cut short is
// refused on that before anything is allocated for it.
bool pngReachesEnd(const std::uint8_t* data, std::size_t size);
bool jpegReachesEnd(const std::uint8_t* data, std::size_t size);

// A failure with the text "<name>: <what>".
Status failure(std::string_view name, std::string_view what);
// The error for a size past the budget (maxPictureSide, maxPictureBytes), or empty when the
// size is fine.
std::string sizeProblem(std::int64_t width, std::int64_t height);

// Stores straight (not premultiplied) 8-bit colour as a premultiplied ARGB32 pixel.
inline std::uint32_t premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

}  // namespace rt::image
