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

ImageResult decodePng(const std::uint8_t* data, std::size_t size, std::string_view name);
ImageResult decodeJpeg(const std::uint8_t* data, std::size_t size, std::string_view name);

// Pictures larger than this are refused rather than allocated (a damaged or hostile
// header can claim any size).
inline constexpr std::int64_t kMaxPixels = std::int64_t(1) << 26;  // 64 megapixels
inline constexpr int kMaxSide = 32768;

// An error result with the text "<name>: <what>".
ImageResult failure(std::string_view name, std::string_view what);
// The error for a size past the limits, or empty when the size is fine.
std::string sizeProblem(std::int64_t width, std::int64_t height);

// Stores straight (not premultiplied) 8-bit colour as a premultiplied ARGB32 pixel.
inline std::uint32_t premultiplied(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    auto mul = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (mul(r) << 16) | (mul(g) << 8) | mul(b);
}

}  // namespace rt::image
