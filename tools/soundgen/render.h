#pragma once
// Renders a parsed score into interleaved stereo at the given rate, scaled so its loudest
// sample sits at the score's gain.

#include <string>
#include <vector>

#include "soundgen/score.h"

namespace soundgen {

struct RenderResult {
    std::vector<float> stereo;
    std::string error;
};

RenderResult renderScore(const Score& score, int rate);

// Scales samples so the largest magnitude is `peak`. False when everything is silent.
bool normalize(std::vector<float>& samples, double peak);

}  // namespace soundgen
