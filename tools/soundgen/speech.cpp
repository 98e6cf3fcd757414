/*
 * Averages the channels, resamples, trims the ends, eases them and scales the result, in that
 * order. Resampling comes first because the trim and fade lengths are counted in frames at the
 * target rate, and scaling comes last so that the fades cannot lower the finished peak.
 */
#include "soundgen/speech.h"

#include <algorithm>
#include <cmath>

#include "runtime/media/sound/resampler.h"
#include "soundgen/render.h"

namespace soundgen {

std::string finishSpeech(const Audio& raw, int rate, double peak, Audio& out, double& trimmedSeconds) {
    if (raw.channels <= 0 || raw.samples.empty()) return "the recording holds no audio";
    const std::size_t frames = raw.samples.size() / static_cast<std::size_t>(raw.channels);
    std::vector<float> mono(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (int c = 0; c < raw.channels; ++c)
            sum += raw.samples[f * static_cast<std::size_t>(raw.channels) + static_cast<std::size_t>(c)];
        mono[f] = sum / static_cast<float>(raw.channels);
    }
    mono = rt::resample(mono, 1, raw.rate, rate);

    float loudest = 0;
    for (float s : mono) loudest = std::max(loudest, std::abs(s));
    // Past this test the loudest sample itself is above the threshold, so both trimming loops stop
    // at it and the clip cannot be empty.
    if (loudest < 1e-4f) return "the recording is silent";
    // Anything under 1 % of the peak counts as silence at the ends.
    const float quiet = loudest * 0.01f;
    std::size_t first = 0, last = mono.size();
    while (first < last && std::abs(mono[first]) < quiet) ++first;
    while (last > first && std::abs(mono[last - 1]) < quiet) --last;
    const auto lead = static_cast<std::size_t>(0.03 * rate), trail = static_cast<std::size_t>(0.12 * rate);
    // The comparison keeps the unsigned subtraction from wrapping. At 44100, sound found at frame
    // 44100 starts the clip about 1323 frames earlier, so trimmedSeconds is 0.97.
    first = first > lead ? first - lead : 0;
    last = std::min(mono.size(), last + trail);
    trimmedSeconds = static_cast<double>(first) / rate;
    std::vector<float> clip(mono.begin() + static_cast<std::ptrdiff_t>(first),
                            mono.begin() + static_cast<std::ptrdiff_t>(last));

    // At most half the clip, so the two fades never overlap.
    const auto ease = std::min<std::size_t>(clip.size() / 2, static_cast<std::size_t>(0.005 * rate));
    for (std::size_t i = 0; i < ease; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(ease);
        clip[i] *= k;
        clip[clip.size() - 1 - i] *= k;
    }
    normalize(clip, peak);
    out.samples = std::move(clip);
    out.channels = 1;
    out.rate = rate;
    return {};
}

}  // namespace soundgen
