#pragma once
// Reading and writing sound files with libsndfile. The output kind follows the file name:
// ".ogg" is Ogg Vorbis, ".wav" is 16-bit PCM WAV.

#include <string>
#include <vector>

namespace soundgen {

struct Audio {
    std::vector<float> samples;  // interleaved
    int channels = 0;
    int rate = 0;
};

// Empty error on success.
std::string readAudio(const std::string& path, Audio& out);
std::string writeAudio(const std::string& path, const Audio& audio);

}  // namespace soundgen
