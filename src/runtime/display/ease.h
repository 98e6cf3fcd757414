#pragma once
// How a tween between two keyframes spreads its change over time: a cubic Bézier from (0,0)
// to (1,1) through two control points, the curve animation tools and CSS's cubic-bezier()
// use. The x axis is time and the y axis progress; x1 and x2 stay within [0,1] so that the
// curve is a function of time, while y1 and y2 may leave it to overshoot.

namespace rt {

struct Ease {
    double x1 = 0, y1 = 0, x2 = 1, y2 = 1;

    static constexpr Ease linear() { return {}; }
    static constexpr Ease in() { return {0.42, 0, 1, 1}; }
    static constexpr Ease out() { return {0, 0, 0.58, 1}; }
    static constexpr Ease inOut() { return {0.42, 0, 0.58, 1}; }

    // Control points on the diagonal make the straight line, whatever they are.
    bool isLinear() const { return x1 == y1 && x2 == y2; }
    // The progress at a time from 0 to 1 (clamped), within 1e-6 of the exact curve.
    double at(double t) const;

    bool operator==(const Ease&) const = default;
};

}  // namespace rt
