#pragma once
// Sound files (WAV and Ogg Vorbis, through libsndfile) into SoundBuffers at the mixer's rate:
// mono is spread to both sides, more than two channels are folded down, other rates are
// converted. A file that is missing, unreadable or not sound gives a clear error text that
// names it; nothing throws.

#include <memory>
#include <string>

#include "runtime/media/sound/sound_buffer.h"

namespace rt {

struct SoundLoadResult {
    std::shared_ptr<const SoundBuffer> sound;  // null on failure
    std::string error;                         // empty on success
    explicit operator bool() const { return sound != nullptr; }
};

// `name` becomes the buffer's name (the sound bank passes the sound's name; empty means
// the path).
SoundLoadResult loadSoundFile(const std::string& path, const std::string& name = {});

}  // namespace rt
