#pragma once
// The synthesized instruments: each renders one note (one pitch, or an unpitched hit) into
// a mono buffer at the given rate. A note may sound longer than it is written: releases,
// bells and plucked strings ring on.

#include <cstdint>
#include <vector>

#include "soundgen/score.h"

namespace soundgen {

struct NoteSpec {
    Instrument instrument;
    double frequency;  // 0 for an unpitched hit
    double seconds;    // written length
    double velocity;
    double attack, release, decay;  // below 0: the instrument's defaults
    std::uint32_t seed;             // noise instruments are reproducible from this
};

std::vector<float> renderNote(const NoteSpec& note, int rate);

}  // namespace soundgen
