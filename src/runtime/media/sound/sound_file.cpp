#include "runtime/media/sound/sound_file.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/media/sound/resampler.h"

namespace rt {

namespace {

Status failure(const std::string& path, const std::string& why) {
    return Status::failure("sound file " + path + ": " + why);
}

// Folds any channel layout into interleaved stereo: mono goes to both sides; with more than
// two channels the even ones go left and the odd ones right, averaged.
std::vector<float> toStereo(const std::vector<float>& in, int channels) {
    if (channels == 2) return in;
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    std::vector<float> out(frames * 2);
    if (channels == 1) {
        for (std::size_t f = 0; f < frames; ++f) out[2 * f] = out[2 * f + 1] = in[f];
        return out;
    }
    const int left = (channels + 1) / 2, right = channels / 2;
    for (std::size_t f = 0; f < frames; ++f) {
        float l = 0, r = 0;
        for (int c = 0; c < channels; ++c)
            (c % 2 == 0 ? l : r) += in[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        out[2 * f] = l / static_cast<float>(left);
        out[2 * f + 1] = r / static_cast<float>(right);
    }
    return out;
}

}  // namespace

Result<std::shared_ptr<const SoundBuffer>> loadSoundFile(const std::string& path, const std::string& name) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) return failure(path, "no such file");
    if (std::filesystem::is_directory(status)) return failure(path, "is a folder, not a sound file");

    // Opened without blocking and checked on the descriptor itself: a named pipe in a sound's
    // place would otherwise hold the loading thread until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure(path, std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return failure(path, "cannot be read: not a regular file");
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        return failure(path, std::string("cannot be read: ") + std::strerror(err));
    }

    SF_INFO info{};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);  // closes fd, also on failure
    if (!file) {
        // libsndfile says "Format not recognised." for bytes that are no sound format it knows.
        return failure(path, std::string("not a sound file (WAV or Ogg Vorbis expected): ") + sf_strerror(nullptr));
    }
    if (info.channels <= 0 || info.samplerate <= 0) {
        sf_close(file);
        return failure(path, "not a sound file (no channels or no sample rate)");
    }
    std::vector<float> samples;
    std::vector<float> block(4096 * static_cast<std::size_t>(info.channels));
    for (;;) {
        const sf_count_t got = sf_readf_float(file, block.data(), 4096);
        if (got <= 0) break;
        samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
    }
    const int err = sf_error(file);
    const std::string errText = err ? sf_strerror(file) : "";
    sf_close(file);
    if (err) return failure(path, "cannot be decoded: " + errText);
    if (samples.empty()) return failure(path, "holds no audio");

    samples = toStereo(samples, info.channels);
    samples = resample(samples, kMixChannels, info.samplerate, kMixRate);
    return std::shared_ptr<const SoundBuffer>(
        std::make_shared<const SoundBuffer>(name.empty() ? path : name, std::move(samples)));
}

}  // namespace rt
