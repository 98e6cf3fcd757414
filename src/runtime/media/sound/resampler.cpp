#include "runtime/media/sound/resampler.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace rt {

namespace {

// Taps on each side of the output sample's position. 16 keeps the pass band flat to about
// 90 % of the lower Nyquist frequency, which is far beyond what these sounds carry.
constexpr int kHalfTaps = 16;

double sinc(double x) {
    if (std::abs(x) < 1e-9) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

// Blackman window over [-1, 1].
double window(double t) {
    if (std::abs(t) >= 1.0) return 0.0;
    const double a = std::numbers::pi * (t + 1.0);
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2.0 * a);
}

}  // namespace

std::vector<float> resample(const std::vector<float>& in, int channels, int fromRate, int toRate) {
    if (fromRate == toRate || channels <= 0 || fromRate <= 0 || toRate <= 0) return in;
    const std::int64_t inFrames = static_cast<std::int64_t>(in.size()) / channels;
    if (inFrames == 0) return {};
    const std::int64_t outFrames = (inFrames * toRate + fromRate - 1) / fromRate;
    const double step = static_cast<double>(fromRate) / toRate;  // input frames per output frame
    // When shrinking the rate, the filter must cut below the new Nyquist frequency: widen
    // the kernel by the same factor.
    const double cutoff = std::min(1.0, static_cast<double>(toRate) / fromRate) * 0.95;
    const double reach = kHalfTaps / cutoff;

    std::vector<float> out(static_cast<std::size_t>(outFrames * channels));
    std::vector<double> weights;
    for (std::int64_t o = 0; o < outFrames; ++o) {
        const double centre = static_cast<double>(o) * step;
        const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(centre - reach)));
        const auto last = std::min<std::int64_t>(inFrames - 1, static_cast<std::int64_t>(std::floor(centre + reach)));
        weights.clear();
        double sum = 0;
        for (std::int64_t i = first; i <= last; ++i) {
            const double d = static_cast<double>(i) - centre;
            const double w = cutoff * sinc(cutoff * d) * window(d / reach);
            weights.push_back(w);
            sum += w;
        }
        // Normalising keeps a constant signal constant, also at the edges of the sound.
        if (std::abs(sum) < 1e-12) sum = 1;
        for (int c = 0; c < channels; ++c) {
            double acc = 0;
            for (std::int64_t i = first; i <= last; ++i)
                acc += weights[static_cast<std::size_t>(i - first)] * in[static_cast<std::size_t>(i * channels + c)];
            out[static_cast<std::size_t>(o * channels + c)] = static_cast<float>(acc / sum);
        }
    }
    return out;
}

}  // namespace rt
