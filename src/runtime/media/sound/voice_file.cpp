/*
 * Writes a recording so that the target path holds either the old file or the complete new one,
 * and loads one back with a report that can be cancelled. Writing runs encode on a temporary file,
 * then flushes, closes and renames it. Loading shares a small state between the VoiceLoad handle
 * and the queued report, so dropping the handle silences the report.
 */
#include "runtime/media/sound/voice_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "runtime/base/completion_queue.h"
#include "runtime/media/sound/sound_file.h"

namespace rt {

namespace {

Status failure(const std::filesystem::path& path, const std::string& why) {
    return Status::failure("cannot write the recording " + path.string() + ": " + why);
}

std::string errnoText(int err) { return std::strerror(err); }

// Encodes into the open file; libsndfile leaves the descriptor open (SF_FALSE).
Status encode(int fd, const std::filesystem::path& path, std::span<const float> mono, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!file) return failure(path, std::string("the encoder did not start: ") + sf_strerror(nullptr));
    double quality = kVoiceQuality;
    // The quality has to be set before the first samples are written.
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);

    constexpr std::size_t block = 4096;
    std::vector<float> clipped(block);
    for (std::size_t at = 0; at < mono.size(); at += block) {
        // The last block may be short: 10000 samples go in as 4096, 4096 and 1808.
        const std::size_t n = std::min(block, mono.size() - at);
        // A sample outside -1..1 (or not a number) would come back as noise.
        for (std::size_t i = 0; i < n; ++i) {
            const float s = mono[at + i];
            // Only NaN differs from itself; clamp would let it through, so it becomes silence.
            clipped[i] = s == s ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        }
        if (sf_writef_float(file, clipped.data(), static_cast<sf_count_t>(n)) != static_cast<sf_count_t>(n)) {
            const std::string why = sf_strerror(file);
            sf_close(file);
            return failure(path, "the encoder stopped: " + why);
        }
    }
    // Closing writes out what the encoder still holds, so the file is complete only once this
    // succeeds.
    if (sf_close(file) != 0) return failure(path, "the encoder could not finish");
    return Status::success();
}

}  // namespace

Status writeVoiceFile(const std::filesystem::path& path, std::span<const float> mono, int rate) {
    if (mono.empty()) return failure(path, "the recording is empty");
    if (rate <= 0) return failure(path, "no sample rate");
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // In the target's own folder, because rename replaces a file in one step only within a file
    // system. mkstemp writes the real name over the X's in temp.
    std::string temp = (folder / ".partial-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure(path, "no temporary file in " + folder.string() + ": " + errnoText(errno));

    // For failures while fd is still open. The error text is built as the argument, so errno is
    // read before close and unlink can change it.
    auto giveUp = [&](Status why) {
        ::close(fd);
        ::unlink(temp.c_str());
        return why;
    };
    if (auto s = encode(fd, path, mono, rate); !s) return giveUp(s);
    // Flushed before the rename, or a power cut could leave the target's name on missing data.
    if (::fsync(fd) != 0) return giveUp(failure(path, "not flushed: " + errnoText(errno)));
    if (::close(fd) != 0) {
        // Kept first, as unlink may overwrite errno.
        const int err = errno;
        ::unlink(temp.c_str());
        return failure(path, "not closed: " + errnoText(err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return failure(path, errnoText(err));
    }
    // The rename itself is made durable; the new file is in place whatever this says.
    if (const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return Status::success();
}

VoiceLoad VoiceLoad::start(const std::filesystem::path& path, std::string name, const Runner& run,
                           CompletionQueue& queue, Done done) {
    VoiceLoad load;
    load.state_ = std::make_shared<State>();
    auto state = load.state_;
    // Held by shared_ptr because the task becomes a std::function, which must be copyable.
    auto ticket = std::make_shared<CompletionQueue::Ticket>(queue.begin());
    auto task = [state, ticket, path, name = std::move(name), done = std::move(done)]() mutable {
        // done goes back to the main thread either way: what it holds is let go there.
        if (state->cancelled.load()) {
            ticket->complete([done = std::move(done)] {});
            return;
        }
        auto result = std::make_shared<Result<std::shared_ptr<const SoundBuffer>>>(loadSoundFile(path.string(), name));
        ticket->complete([state, result, done = std::move(done)] {
            // Checked again, since the handle may have been dropped during the decode or while the
            // report waited in the queue.
            if (state->cancelled.load()) return;
            // Set before the call, so pending() is already false inside done.
            state->reported.store(true);
            done(std::move(*result));
        });
    };
    if (run) run(std::move(task));
    else task();
    // The handle and the task share the state, so the task can still read the flag after the
    // handle has gone.
    return load;
}

VoiceLoad VoiceLoad::fail(std::string why, CompletionQueue& queue, Done done) {
    VoiceLoad load;
    load.state_ = std::make_shared<State>();
    // The report still goes through the queue, so the caller holds the handle before done runs and
    // can cancel it as with a real load.
    queue.post([state = load.state_, why = std::move(why), done = std::move(done)] {
        if (state->cancelled.load()) return;
        state->reported.store(true);
        done(Result<std::shared_ptr<const SoundBuffer>>::failure(why));
    });
    return load;
}

}  // namespace rt
