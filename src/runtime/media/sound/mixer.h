#pragma once
// The mixer: a fixed set of voice slots shared by the main thread, which starts, changes and
// stops voices, and the audio thread, which mixes them. The two sides meet only through
// atomics in the slots; the audio side never locks, allocates, frees or touches files, and
// the main thread keeps every playing sound alive until the audio side has let go of it.
//
// End notices: when a voice has played all its repeats, the audio side marks its slot done
// and tells the notice hook (if any). deliverNotices() on the main thread then runs the end
// callbacks, once each, in the order the voices ended. The outputs decide when that runs:
// the device outputs post it through the completion queue, the virtual output runs it after
// each advance.
//
// Volume changes, stops and jumps are smoothed over a few milliseconds so they do not click.
//
// voices() lists what plays now, for scripts and tests. The audio side publishes each
// voice's place after every block under a per-slot sequence count, so the main thread reads
// a place and a pass that belong together without the audio side ever waiting for it.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/media/sound/sound_buffer.h"

namespace rt {

using VoiceId = std::uint64_t;  // 0 is never a voice

struct VoiceOptions {
    float volume = 1.0f;  // per-voice gain, 0 = silent
    double offsetMs = 0;  // where the first pass starts; later passes start at 0
    int repeats = 1;      // passes to play; 0 and 1 both mean once
};

// One voice as voices() lists it.
struct VoiceInfo {
    VoiceId id = 0;
    std::string sound;      // the sound's name
    double positionMs = 0;  // the place in the current pass, as far as the mix has gone
    float volume = 1.0f;    // the volume last set (a change is eased in over a few ms)
    int repeatsLeft = 0;    // passes still to come after this one
};

// Told on the audio thread that some voice has ended. Must not block or allocate.
class NoticeHook {
public:
    virtual ~NoticeHook() = default;
    virtual void noticesReady() noexcept = 0;
};

class Mixer {
public:
    static constexpr int kDefaultVoices = 64;
    // Frames over which a volume change, a stop or a jump is smoothed (about 6 ms).
    static constexpr int kSmoothFrames = 256;

    explicit Mixer(int maxVoices = kDefaultVoices);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // ---- main thread ----

    // Starts a voice. onEnd runs on the main thread once the last pass has played, unless the
    // voice is stopped first. Returns 0 (and logs why) for a null sound or when every slot
    // is busy.
    VoiceId play(std::shared_ptr<const SoundBuffer> sound, VoiceOptions options = {}, std::function<void()> onEnd = {});
    // Silences the voice (quickly faded); its end notice will not run. Unknown or finished
    // voices are ignored.
    void stop(VoiceId id);
    void stopAll();
    void setVolume(VoiceId id, float volume);
    // Moves the voice to offsetMs into its current pass. False when the voice is no longer
    // playing (stopped, or its sound already ran out), so the caller can start a new one.
    bool seek(VoiceId id, double offsetMs);
    // True from play() until the voice is stopped or its end notice has been delivered.
    bool playing(VoiceId id) const;
    int voicesInUse() const { return static_cast<int>(byId_.size()); }
    // The voices that play now, in the order they were started. A voice is gone from the
    // list as soon as it is stopped or its last pass has been mixed.
    std::vector<VoiceInfo> voices() const;
    // One voice's place in its current pass, as voices() gives it; none once it is gone.
    std::optional<double> positionOf(VoiceId id) const;
    int maxVoices() const { return slotCount_; }

    // The one global output volume; 0 silences the mix while voices go on advancing.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_.load(std::memory_order_relaxed); }

    // Runs the end callbacks of voices that have finished, in the order they finished.
    // Returns how many ran.
    std::size_t deliverNotices();
    // Set before the output starts and cleared after it stops.
    void setNoticeHook(NoticeHook* hook) { hook_.store(hook, std::memory_order_release); }

    // ---- audio thread (one at a time) ----

    // Mixes `frames` frames of interleaved stereo into `out`, overwriting it.
    void render(float* out, std::size_t frames) noexcept;
    // Frames mixed since the mixer was made.
    std::int64_t framesRendered() const { return rendered_.load(std::memory_order_acquire); }

private:
    struct Slot;
    enum Phase : int { Free = 0, Starting = 1, Playing = 2, Done = 3 };
    struct Notice {
        std::int64_t endFrame;
        VoiceId id;
        std::function<void()> onEnd;
    };

    void mixSlot(Slot& s, float* out, std::size_t frames, std::int64_t blockStart) noexcept;
    void finishSlot(Slot& s, std::int64_t endFrame, bool ended) noexcept;
    static void publishPlace(Slot& s) noexcept;
    void applyMaster(float* out, std::size_t frames) noexcept;
    Slot* slotOf(VoiceId id) const;
    // What voices() lists for the voice in slot `index`; none once it is stopped or done.
    std::optional<VoiceInfo> infoOf(VoiceId id, int index) const;

    int slotCount_;
    std::unique_ptr<Slot[]> slots_;
    std::atomic<float> master_{1.0f};
    std::atomic<NoticeHook*> hook_{nullptr};
    std::atomic<std::int64_t> rendered_{0};

    // Audio side only.
    float masterGain_ = 1.0f;
    float masterStep_ = 0;
    float masterRampTarget_ = 1.0f;
    int masterRampLeft_ = 0;

    // Main side only.
    std::unordered_map<VoiceId, int> byId_;
    std::deque<Notice> pending_;
    VoiceId nextId_ = 1;
};

}  // namespace rt
