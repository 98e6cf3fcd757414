#pragma once
// Sound files (WAV and Ogg Vorbis, through libsndfile) into SoundBuffers at the mixer's rate:
// mono is spread to both sides, more than two channels are folded down, other rates are
// converted. A file that is missing, unreadable or not sound gives a clear error text that
// names it; nothing throws.

#include <memory>
#include <string>

#include "runtime/base/result.h"
#include "runtime/media/sound/sound_buffer.h"

namespace rt {

// `name` becomes the buffer's name (the sound bank passes the sound's name; empty means
// the path).
Result<std::shared_ptr<const SoundBuffer>> loadSoundFile(const std::string& path, const std::string& name = {});

}  // namespace rt
