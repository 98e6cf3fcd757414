#pragma once
// An independent reading of a cubic-Bézier ease for tests: the curve is walked densely by de
// Casteljau's construction, and the progress at a time is read off between the two samples
// around it. Slow and simple on purpose; nothing of the runtime's solver is used.

#include <algorithm>
#include <cstddef>
#include <vector>

#include "runtime/display/ease.h"

namespace rt::test {

class EaseReference {
public:
    explicit EaseReference(const Ease& e, std::size_t steps = 1 << 20) {
        xs_.reserve(steps + 1);
        ys_.reserve(steps + 1);
        for (std::size_t i = 0; i <= steps; ++i) {
            const double s = static_cast<double>(i) / static_cast<double>(steps);
            xs_.push_back(casteljau(0, e.x1, e.x2, 1, s));
            ys_.push_back(casteljau(0, e.y1, e.y2, 1, s));
        }
    }

    double at(double t) const {
        // Where the curve is vertical many samples share one x; the middle of them stands
        // for the point.
        auto [first, last] = std::equal_range(xs_.begin(), xs_.end(), t);
        if (last - first > 1) return ys_[static_cast<std::size_t>((first - xs_.begin()) + (last - first - 1) / 2)];
        auto hi = first;
        if (hi == xs_.begin()) return ys_.front();
        if (hi == xs_.end()) return ys_.back();
        const auto i = static_cast<std::size_t>(hi - xs_.begin());
        const double x0 = xs_[i - 1], x1 = xs_[i];
        const double f = x1 > x0 ? (t - x0) / (x1 - x0) : 0;
        return ys_[i - 1] + (ys_[i] - ys_[i - 1]) * f;
    }

private:
    static double lerp(double a, double b, double s) { return a + (b - a) * s; }
    static double casteljau(double p0, double p1, double p2, double p3, double s) {
        const double a = lerp(p0, p1, s), b = lerp(p1, p2, s), c = lerp(p2, p3, s);
        return lerp(lerp(a, b, s), lerp(b, c, s), s);
    }

    std::vector<double> xs_, ys_;
};

}  // namespace rt::test
