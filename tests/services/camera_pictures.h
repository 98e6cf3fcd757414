/*
 * Builds a two-colour RGB picture and encodes it in two camera formats, so a test can compare
 * decoded pixels with the colours it began with. Both encoders rely on rows of width * 3 bytes
 * with no padding, which is how twoHalves fills rgb. The functions share no state.
 */
#pragma once
// Pictures as webcams send them, made from an RGB picture: YUYV (4:2:2, BT.601 weights over
// the full 0 to 255 range, as libv4lconvert reads it) and MJPEG (one baseline JPEG a picture).

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "runtime/services/camera.h"

namespace rt::testing {

// A picture whose left half is one colour and right half another.
inline CameraFrame twoHalves(int width, int height, const std::uint8_t left[3], const std::uint8_t right[3]) {
    CameraFrame f;
    f.width = width;
    f.height = height;
    f.rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The division rounds down, so an odd width gives its middle column to the right half:
            // of 5 columns, 0 and 1 are left.
            const std::uint8_t* c = x < width / 2 ? left : right;
            std::copy(c, c + 3, f.rgb.begin() + (static_cast<std::ptrdiff_t>(y) * width + x) * 3);
        }
    return f;
}

// Two neighbouring pixels keep their own Y but share the mean of their U and V, so an odd last
// column is left out. A pair of (60, 150, 70) becomes 114, 103, 114, 90.
inline std::vector<std::uint8_t> yuyvOf(const CameraFrame& f) {
    // Pure blue gives U = 255.5, which rounds to 256 and would wrap to 0 in a byte without the
    // limit.
    auto clamp = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(f.width) * f.height * 2);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x + 1 < f.width; x += 2) {
            double yy[2], u = 0, v = 0;
            for (int i = 0; i < 2; ++i) {
                const std::uint8_t* p = f.pixel(x + i, y);
                const double r = p[0], g = p[1], b = p[2];
                yy[i] = 0.299 * r + 0.587 * g + 0.114 * b;
                u += (128 - 0.168736 * r - 0.331264 * g + 0.5 * b) / 2;
                v += (128 + 0.5 * r - 0.418688 * g - 0.081312 * b) / 2;
            }
            out.insert(out.end(), {clamp(yy[0]), clamp(u), clamp(yy[1]), clamp(v)});
        }
    return out;
}

inline std::vector<std::uint8_t> mjpegOf(const CameraFrame& f, int quality = 90) {
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer the library allocates the memory itself, and the caller must free it.
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = static_cast<JDIMENSION>(f.width);
    c.image_height = static_cast<JDIMENSION>(f.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that must be set first.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, quality, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(f.rgb.data() + static_cast<std::size_t>(c.next_scanline) * f.width * 3);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    // The buffer pointer and size are final only after jpeg_finish_compress.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

}  // namespace rt::testing
