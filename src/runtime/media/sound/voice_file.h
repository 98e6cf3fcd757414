#pragma once
// A parent's recording of a page on disk: mono samples as Ogg Vorbis (libsndfile), and read
// back into a SoundBuffer off the main thread.
//
// The write is atomic: the sound is encoded into a temporary file in the target's folder
// (".partial-" and six letters or digits, which the private folder clears at start-up),
// flushed to the device, renamed over the target and the folder entry flushed too. A failure
// removes the temporary file, leaves the previous file as it was and names the file.

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "runtime/base/result.h"
#include "runtime/media/sound/microphone.h"
#include "runtime/media/sound/sound_buffer.h"

namespace rt {

class CompletionQueue;

// Vorbis quality of a recording (libsndfile's 0..1 scale). Speech stays clear at this
// setting and a minute of it takes about half a megabyte (docs/recordings.md).
inline constexpr double kVoiceQuality = 0.4;

// Mono samples as Ogg Vorbis, written atomically: a temporary file beside it, flushed and
// renamed over the old one; a failure leaves the old file as it was and names the file.
// Samples beyond -1..1 are clipped. An empty recording is refused.
Status writeVoiceFile(const std::filesystem::path& path, std::span<const float> mono,
                      int rate = Microphone::sampleRate);

// A decode under way. Dropping it (or cancel()) drops its report: done never runs after
// that, whether the decode has started, finished or not. Main thread.
class VoiceLoad {
public:
    VoiceLoad() = default;
    VoiceLoad(VoiceLoad&&) noexcept = default;
    VoiceLoad& operator=(VoiceLoad&& other) noexcept {
        if (this != &other) {
            cancel();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    VoiceLoad(const VoiceLoad&) = delete;
    VoiceLoad& operator=(const VoiceLoad&) = delete;
    ~VoiceLoad() { cancel(); }

    void cancel() {
        if (state_) state_->cancelled.store(true);
        state_.reset();
    }
    // Started and neither reported nor cancelled.
    bool pending() const { return state_ && !state_->reported.load(); }

    using Done = std::function<void(Result<std::shared_ptr<const SoundBuffer>>)>;
    // Hands a task to another thread (the app's background worker).
    using Runner = std::function<void(std::function<void()>)>;

    // Decodes the file (loadSoundFile) on the runner's thread and reports on the main thread
    // through the queue; `name` becomes the buffer's name, the one the mixer lists. Without
    // a runner it decodes now and reports at the queue's next drain.
    static VoiceLoad start(const std::filesystem::path& path, std::string name, const Runner& run,
                           CompletionQueue& queue, Done done);
    // Reports the failure at the queue's next drain, like a decode that failed.
    static VoiceLoad fail(std::string why, CompletionQueue& queue, Done done);

private:
    struct State {
        std::atomic<bool> cancelled{false};
        std::atomic<bool> reported{false};
    };
    std::shared_ptr<State> state_;
};

}  // namespace rt
