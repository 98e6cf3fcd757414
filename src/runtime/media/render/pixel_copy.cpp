/*
 * Clips each area to the picture and copies it row by row as four-byte pixels, so an area may
 * reach past the edges.
 */
#include "runtime/media/render/pixel_copy.h"

#include <algorithm>
#include <cstring>

namespace rt {

void copyPixels(const PixelImage& from, PixelImage& to, const std::vector<Rect>& areas) {
    if (to.width != from.width || to.height != from.height) return;
    auto copy = [&](int x, int y, int w, int h) {
        // Clamping both ends keeps memcpy inside the row: x = -5 with w = 10 copies columns 0 to
        // 4.
        const int left = std::max(0, x), right = std::min(from.width, x + w);
        const int top = std::max(0, y), bottom = std::min(from.height, y + h);
        if (right <= left) return;
        for (int row = top; row < bottom; ++row)
            std::memcpy(to.row(row) + left, from.row(row) + left, static_cast<std::size_t>(right - left) * 4);
    };
    if (areas.empty()) {
        copy(0, 0, from.width, from.height);
        return;
    }
    for (const Rect& r : areas)
        copy(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width), static_cast<int>(r.height));
}

}  // namespace rt
