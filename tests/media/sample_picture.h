#pragma once
// The picture of the sample library's flower bitmap (tests/sample/flower.png), drawn in code
// so that the file can always be made again: five soft pink petals around a yellow heart,
// 40 x 40, edges smoothed by 4 x 4 samples a pixel.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "runtime/display/pixel_image.h"

namespace rt::test {

inline std::shared_ptr<PixelImage> drawSampleFlower() {
    constexpr int size = 40, samples = 4;
    constexpr double cx = 20, cy = 20, petalDistance = 10.5, petalRadius = 9, heartRadius = 7;
    auto img = PixelImage::make(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            double a = 0, r = 0, g = 0, b = 0;  // premultiplied sums
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    double px = x + (sx + 0.5) / samples, py = y + (sy + 0.5) / samples;
                    double dx = px - cx, dy = py - cy;
                    double d = std::sqrt(dx * dx + dy * dy);
                    if (d <= heartRadius) {
                        // The heart: warm yellow, a little deeper at its rim.
                        double t = d / heartRadius;
                        a += 1, r += 255, g += 222 - 28 * t, b += 130 - 40 * t;
                        continue;
                    }
                    bool petal = false;
                    for (int i = 0; i < 5; ++i) {
                        double angle = -M_PI / 2 + i * 2 * M_PI / 5;
                        double ex = px - (cx + petalDistance * std::cos(angle)),
                               ey = py - (cy + petalDistance * std::sin(angle));
                        petal = petal || ex * ex + ey * ey <= petalRadius * petalRadius;
                    }
                    if (!petal) continue;
                    // Petals: pale near the heart, rosier at the tips.
                    double t = std::clamp((d - heartRadius) / (petalDistance + petalRadius - heartRadius), 0.0, 1.0);
                    a += 1, r += 252 - 8 * t, g += 214 - 50 * t, b += 224 - 34 * t;
                }
            }
            constexpr double n = samples * samples;
            auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
            double alpha = a / n;
            img->row(y)[x] = channel(alpha * 255) << 24 | channel(r / n) << 16 | channel(g / n) << 8 | channel(b / n);
        }
    }
    return img;
}

}  // namespace rt::test
