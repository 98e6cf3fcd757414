#pragma once
// Measurements on decoded sounds for the tests of generated sounds: levels over short
// windows, and whether a looping sound joins its end to its start without a seam.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/media/sound/sound_buffer.h"

namespace rt::soundtest {

// RMS of both channels over frames [from, to).
inline double rmsOf(const SoundBuffer& s, std::int64_t from, std::int64_t to) {
    from = std::max<std::int64_t>(from, 0);
    to = std::min(to, s.frames());
    if (to <= from) return 0;
    double sum = 0;
    for (std::int64_t i = 2 * from; i < 2 * to; ++i) sum += s.data()[i] * s.data()[i];
    return std::sqrt(sum / static_cast<double>(2 * (to - from)));
}

inline double peakOf(const SoundBuffer& s) {
    float peak = 0;
    for (std::int64_t i = 0; i < 2 * s.frames(); ++i) peak = std::max(peak, std::abs(s.data()[i]));
    return peak;
}

inline double framesPerMs() { return kMixRate / 1000.0; }

// The value below which a fraction `q` of `v` lies.
inline double quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// Why a looping sound would be heard to click or stutter where its end runs into its start,
// or empty when the join is like any other moment of the sound: the step from the last
// sample to the first is no larger than 99.9 % of the steps between neighbouring samples,
// and the change of level from the last 10 ms to the first is no larger than the largest
// change between neighbouring 10 ms windows inside (a loop starts on a beat, so the join may
// be as sharp as any note's start, and no sharper).
inline std::string loopJoinFaults(const SoundBuffer& s) {
    std::ostringstream faults;
    const std::int64_t n = s.frames();
    if (n < 4410) return "shorter than 100 ms";
    for (int c = 0; c < 2; ++c) {
        std::vector<double> steps;
        steps.reserve(static_cast<std::size_t>(n));
        for (std::int64_t i = 0; i + 1 < n; ++i)
            steps.push_back(std::abs(s.data()[2 * (i + 1) + c] - s.data()[2 * i + c]));
        const double usual = quantile(steps, 0.999);
        const double join = std::abs(s.data()[c] - s.data()[2 * (n - 1) + c]);
        if (join > usual)
            faults << "channel " << c << " jumps by " << join << " at the join, more than 99.9 % of its steps ("
                   << usual << "); ";
    }
    const std::int64_t w = 441;
    auto db = [](double rms) { return 20 * std::log10(std::max(rms, 1e-4)); };
    std::vector<double> levels;
    for (std::int64_t at = 0; at + w <= n; at += w) levels.push_back(db(rmsOf(s, at, at + w)));
    std::vector<double> changes;
    for (std::size_t k = 0; k + 1 < levels.size(); ++k) changes.push_back(std::abs(levels[k + 1] - levels[k]));
    const double usual = *std::max_element(changes.begin(), changes.end());
    const double join = std::abs(db(rmsOf(s, 0, w)) - db(rmsOf(s, n - w, n)));
    if (join > usual)
        faults << "the level changes by " << join << " dB at the join, more than anywhere inside (" << usual << " dB)";
    return faults.str();
}

}  // namespace rt::soundtest
