#pragma once
// Turns the speech synthesizer's raw recording into a finished voice clip: one channel at
// the target rate, the silence before and after trimmed to a short breath, the edges eased,
// and the level set to a fixed peak so every line of narration sounds equally loud.

#include <string>

#include "soundgen/audio_file.h"

namespace soundgen {

// Empty error on success. `trimmedSeconds` is how much was cut from the start, so that times
// measured on the raw recording can be moved onto the finished clip.
std::string finishSpeech(const Audio& raw, int rate, double peak, Audio& out, double& trimmedSeconds);

}  // namespace soundgen
