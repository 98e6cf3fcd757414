#pragma once
// Sample-rate conversion for whole sounds, done once when a sound is loaded (or generated at
// build time), never while mixing. A windowed-sinc filter: clean enough for speech and music
// that arrive at 22050 or 48000 Hz. Depends on nothing but the standard library, so the
// build-time sound tool shares it.

#include <cstddef>
#include <vector>

namespace rt {

// Converts interleaved samples of `channels` channels from fromRate to toRate. Returns the
// input unchanged when the rates match.
std::vector<float> resample(const std::vector<float>& interleaved, int channels, int fromRate, int toRate);

}  // namespace rt
