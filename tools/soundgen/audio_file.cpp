#include "soundgen/audio_file.h"

#include <sndfile.h>

#include <filesystem>

namespace soundgen {

std::string readAudio(const std::string& path, Audio& out) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f) return path + ": not a readable sound file (" + sf_strerror(nullptr) + ")";
    out.channels = info.channels;
    out.rate = info.samplerate;
    out.samples.clear();
    // Read in blocks: a header's frame count is not always to be trusted.
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    for (sf_count_t got; (got = sf_readf_float(f, block.data(), 4096)) > 0;)
        out.samples.insert(out.samples.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(f);
    return {};
}

std::string writeAudio(const std::string& path, const Audio& audio) {
    const auto ext = std::filesystem::path(path).extension();
    SF_INFO info{};
    info.channels = audio.channels;
    info.samplerate = audio.rate;
    if (ext == ".ogg") info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    else if (ext == ".wav") info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    else return path + ": the output must end in .ogg or .wav";
    // Write beside the target and rename, so a failed run never leaves a half file that the
    // build would take as up to date.
    const std::string partial = path + ".part";
    SNDFILE* f = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (!f) return path + ": cannot write (" + sf_strerror(nullptr) + ")";
    if (ext == ".ogg") {
        double quality = 0.6;  // chimes and voices keep their air at this level
        sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    } else {
        sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    }
    const auto frames = static_cast<sf_count_t>(audio.samples.size() / static_cast<std::size_t>(audio.channels));
    const sf_count_t wrote = sf_writef_float(f, audio.samples.data(), frames);
    const std::string err = wrote == frames ? "" : sf_strerror(f);
    sf_close(f);
    std::error_code ec;
    if (!err.empty()) {
        std::filesystem::remove(partial, ec);
        return path + ": writing failed (" + err + ")";
    }
    std::filesystem::rename(partial, path, ec);
    if (ec) return path + ": cannot move the finished file into place (" + ec.message() + ")";
    return {};
}

}  // namespace soundgen
