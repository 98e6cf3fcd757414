#include "soundgen/render.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "soundgen/instruments.h"

namespace soundgen {

bool normalize(std::vector<float>& samples, double peak) {
    float most = 0;
    for (float s : samples) most = std::max(most, std::abs(s));
    if (most < 1e-6f) return false;
    const float k = static_cast<float>(peak) / most;
    for (auto& s : samples) s *= k;
    return true;
}

RenderResult renderScore(const Score& score, int rate) {
    const double beat = score.secondsPerBeat();
    const double musicSeconds = score.lengthBeats() * beat;
    const auto musicFrames = static_cast<std::size_t>(std::ceil(musicSeconds * rate));
    // Without a loop the piece ends `tail` seconds after its last beat; notes still ringing
    // then are faded. With a loop, everything that rings past the end is folded back onto
    // the start, so the file repeats without a seam.
    const std::size_t outFrames = score.loop ? musicFrames : musicFrames + static_cast<std::size_t>(score.tail * rate);
    if (outFrames == 0) return {{}, "the score lasts no time"};

    std::vector<float> out(outFrames * 2);
    std::uint32_t seed = 1;
    for (const Note& note : score.notes) {
        const Track& track = score.tracks[static_cast<std::size_t>(note.track)];
        // Constant-power panning: the middle is as loud as either side.
        const double angle = (track.pan + 1) * std::numbers::pi / 4;
        const auto left = static_cast<float>(std::cos(angle) * track.volume);
        const auto right = static_cast<float>(std::sin(angle) * track.volume);
        const auto start = static_cast<std::size_t>(std::llround(note.startBeats * beat * rate));
        std::vector<double> pitches = note.frequencies;
        if (pitches.empty()) pitches.push_back(0);
        for (double f : pitches) {
            NoteSpec voice{track.instrument, f,           note.lengthBeats * beat, note.velocity, track.attack,
                           track.release,    track.decay, seed++ * 2654435761u};
            const std::vector<float> mono = renderNote(voice, rate);
            for (std::size_t i = 0; i < mono.size(); ++i) {
                std::size_t at = start + i;
                if (score.loop) at %= outFrames;
                else if (at >= outFrames) break;
                out[2 * at] += mono[i] * left;
                out[2 * at + 1] += mono[i] * right;
            }
        }
    }
    if (!score.loop) {
        // The last 30 ms ease out, so a cut-off ring does not click.
        const auto fade = std::min<std::size_t>(outFrames, static_cast<std::size_t>(0.03 * rate));
        for (std::size_t i = 0; i < fade; ++i) {
            const float k = static_cast<float>(i) / static_cast<float>(fade);
            const std::size_t at = outFrames - 1 - i;
            out[2 * at] *= k;
            out[2 * at + 1] *= k;
        }
    }
    if (!normalize(out, score.gain)) return {{}, "the score makes no sound"};
    return {std::move(out), {}};
}

}  // namespace soundgen
