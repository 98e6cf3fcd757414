#include "runtime/display/ease.h"

#include <cmath>

namespace rt {

namespace {

// One coordinate of the curve at parameter s, with its ends at 0 and 1.
double bezier(double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
}

double slope(double a, double b, double s) {
    const double u = 1 - s;
    return 3 * u * u * a + 6 * u * s * (b - a) + 3 * s * s * (1 - b);
}

}  // namespace

double Ease::at(double t) const {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    if (isLinear()) return t;

    // The parameter s whose x is t. Newton's method from s = t converges in a few steps on
    // most curves; where the slope flattens (x1 or x2 at an end) it can stall or leave
    // [0,1], and bisection, which always works because x rises with s, finishes the job.
    constexpr double tolerance = 1e-10;
    double s = t;
    bool found = false;
    for (int i = 0; i < 8; ++i) {
        const double dx = bezier(x1, x2, s) - t;
        if (std::abs(dx) < tolerance) {
            found = true;
            break;
        }
        const double d = slope(x1, x2, s);
        if (std::abs(d) < 1e-6) break;
        s -= dx / d;
        if (s < 0 || s > 1) break;
    }
    if (!found) {
        double lo = 0, hi = 1;
        s = t;
        while (hi - lo > tolerance) {
            s = (lo + hi) / 2;
            if (bezier(x1, x2, s) < t) lo = s;
            else hi = s;
        }
        s = (lo + hi) / 2;
    }
    return bezier(y1, y2, s);
}

}  // namespace rt
