#pragma once
// A picture in memory: premultiplied ARGB, 32 bits a pixel in native byte order (the layout
// of Cairo's ARGB32), rows of `stride` bytes. Bitmaps, snapshots and decoded picture files
// all use it.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/base/large_pages.h"

namespace rt {

struct PixelImage {
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes per row, a multiple of 4
    std::vector<std::uint8_t> data;
    // Every pixel's alpha is 255: the renderer may then copy the picture instead of blending
    // it, and skip what lies under it. Whoever changes the pixels keeps this true or clears it.
    bool opaque = false;

    static std::shared_ptr<PixelImage> make(int width, int height) {
        auto img = std::make_shared<PixelImage>();
        img->width = width > 0 ? width : 0;
        img->height = height > 0 ? height : 0;
        img->stride = img->width * 4;
        clearedPixels(img->data, static_cast<std::size_t>(img->stride) * static_cast<std::size_t>(img->height));
        return img;
    }
    std::uint32_t* row(int y) {
        return reinterpret_cast<std::uint32_t*>(data.data() + static_cast<std::size_t>(y) * stride);
    }
    const std::uint32_t* row(int y) const {
        return reinterpret_cast<const std::uint32_t*>(data.data() + static_cast<std::size_t>(y) * stride);
    }
    // Premultiplied 0xAARRGGBB of one pixel; 0 outside the picture.
    std::uint32_t pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return row(y)[x];
    }
};

}  // namespace rt
