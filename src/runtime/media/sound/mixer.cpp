/*
 * Mixes a fixed array of voice slots into interleaved stereo and reports voices that have
 * finished. A slot goes round in one direction: play() fills it and publishes Starting, render()
 * takes it to Playing and then Done, and deliverNotices() empties it and makes it Free. Each
 * release store of Starting, Done or Free hands the slot's plain fields to the other side, while
 * volume, stop and seek requests travel through atomics in between. deliverNotices() has to be
 * called regularly even when no callbacks are used, since a finished slot stays busy until then.
 */
#include "runtime/media/sound/mixer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runtime/base/log.h"

namespace rt {

// One voice's state, grouped by which side may write it. A plain field may be touched by the other
// side only after the phase has been read with acquire.
struct Mixer::Slot {
    std::atomic<int> phase{Free};

    // Written by the main thread before it publishes Starting; read by the audio side after.
    const float* data = nullptr;
    std::int64_t frames = 0;
    std::int64_t startFrame = 0;
    int passes = 1;

    // Main to audio while the voice plays.
    std::atomic<float> volume{1.0f};
    std::atomic<bool> stopRequested{false};
    // In frames; -1 means no request. There is a single value, so of several seeks before the next
    // block the last one wins.
    std::atomic<std::int64_t> seekTo{-1};

    // Audio to main, valid once the phase is Done.
    std::int64_t endFrame = 0;
    bool ended = false;  // played out (true) or stopped (false)

    // Audio to main: the place and the passes left as of the last block. The count is odd
    // while the audio side writes them; the main side reads them again if it changed.
    std::atomic<std::uint32_t> placeSeq{0};
    std::atomic<std::int64_t> shownPos{0};
    std::atomic<int> shownPassesLeft{0};

    // Audio side only.
    std::int64_t pos = 0;
    int passesLeft = 0;
    float gain = 0, step = 0, rampTarget = 0;
    int rampLeft = 0;
    bool stopping = false;

    // Main side only. The buffer is held here until the audio side is done with it.
    VoiceId id = 0;
    std::shared_ptr<const SoundBuffer> sound;
    std::function<void()> onEnd;
    bool stopped = false;
};

namespace {

// Turns NaN and negative volumes into silence. There is no upper limit, so values above 1 amplify;
// the finished mix is clamped in applyMaster().
float cleanVolume(float v) { return (std::isnan(v) || v < 0) ? 0.0f : v; }

}  // namespace

Mixer::Mixer(int maxVoices)
    : slotCount_(std::max(1, maxVoices)), slots_(new Slot[static_cast<std::size_t>(slotCount_)]) {}

// Defined here because destroying the slot array needs the complete Slot type, which the header
// only declares.
Mixer::~Mixer() = default;

Mixer::Slot* Mixer::slotOf(VoiceId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &slots_[static_cast<std::size_t>(it->second)];
}

VoiceId Mixer::play(std::shared_ptr<const SoundBuffer> sound, VoiceOptions options, std::function<void()> onEnd) {
    if (!sound) {
        log("sound: nothing to play (no sound given)");
        return 0;
    }
    int index = -1;
    for (int i = 0; i < slotCount_; ++i) {
        // Tests id rather than phase: id belongs to the main side and goes back to 0 only in
        // deliverNotices(), after the sound and callback of the last voice have been dealt with.
        if (slots_[static_cast<std::size_t>(i)].id == 0) {
            index = i;
            break;
        }
    }
    if (index < 0) {
        log("sound: all " + std::to_string(slotCount_) + " voices are busy; \"" + sound->name() + "\" was not played");
        return 0;
    }
    Slot& s = slots_[static_cast<std::size_t>(index)];
    s.id = nextId_++;
    s.data = sound->data();
    s.frames = sound->frames();
    s.startFrame = msToFrames(options.offsetMs);
    s.passes = std::max(1, options.repeats);
    s.sound = std::move(sound);
    s.onEnd = std::move(onEnd);
    s.stopped = false;
    s.volume.store(cleanVolume(options.volume), std::memory_order_relaxed);
    s.stopRequested.store(false, std::memory_order_relaxed);
    s.seekTo.store(-1, std::memory_order_relaxed);
    // Until the audio side picks it up, the voice is where it will start.
    s.shownPos.store(s.startFrame, std::memory_order_relaxed);
    s.shownPassesLeft.store(s.passes - 1, std::memory_order_relaxed);
    // Must come after the writes above: the release store is what lets the audio side read the
    // plain fields once it sees Starting.
    s.phase.store(Starting, std::memory_order_release);
    byId_[s.id] = index;
    return s.id;
}

void Mixer::stop(VoiceId id) {
    // A voice waiting in pending_ has already left byId_, so slotOf() would not find it; its
    // notice has to be dropped here.
    std::erase_if(pending_, [id](const Notice& n) { return n.id == id; });
    Slot* s = slotOf(id);
    if (!s || s->stopped) return;
    s->stopped = true;
    s->onEnd = nullptr;
    // The slot and its sound stay held: the audio side still reads the samples while it fades, and
    // deliverNotices() lets go of them after Done.
    s->stopRequested.store(true, std::memory_order_release);
}

void Mixer::stopAll() {
    std::vector<VoiceId> ids;
    for (const auto& [id, index] : byId_) ids.push_back(id);
    for (VoiceId id : ids) stop(id);
    // Also drops notices of voices that are no longer in byId_ and so were not in the list of ids.
    pending_.clear();
}

void Mixer::setVolume(VoiceId id, float volume) {
    if (Slot* s = slotOf(id)) s->volume.store(cleanVolume(volume), std::memory_order_relaxed);
}

bool Mixer::seek(VoiceId id, double offsetMs) {
    Slot* s = slotOf(id);
    if (!s || s->stopped || s->phase.load(std::memory_order_acquire) == Done) return false;
    s->seekTo.store(msToFrames(offsetMs), std::memory_order_release);
    return true;
}

bool Mixer::playing(VoiceId id) const {
    const Slot* s = slotOf(id);
    return s && !s->stopped;
}

std::optional<VoiceInfo> Mixer::infoOf(VoiceId id, int index) const {
    const Slot& s = slots_[static_cast<std::size_t>(index)];
    if (s.stopped || s.phase.load(std::memory_order_acquire) == Done) return std::nullopt;
    std::int64_t pos = 0;
    int passesLeft = 0;
    // Retries until the count is even and unchanged around both reads; otherwise the place could
    // come from one pass and the passes left from another.
    for (;;) {
        const std::uint32_t before = s.placeSeq.load(std::memory_order_acquire);
        pos = s.shownPos.load(std::memory_order_relaxed);
        passesLeft = s.shownPassesLeft.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if ((before & 1u) == 0 && s.placeSeq.load(std::memory_order_relaxed) == before) break;
    }
    // The place is clamped because a start or seek offset may lie beyond the end of the sound.
    return VoiceInfo{id, s.sound->name(),
                     static_cast<double>(std::clamp<std::int64_t>(pos, 0, s.frames)) * 1000.0 / kMixRate,
                     s.volume.load(std::memory_order_relaxed), passesLeft};
}

std::vector<VoiceInfo> Mixer::voices() const {
    std::vector<VoiceInfo> out;
    out.reserve(byId_.size());
    for (const auto& [id, index] : byId_)
        if (auto info = infoOf(id, index)) out.push_back(std::move(*info));
    // The map has no order of its own; ids only grow, so sorting by id gives the order of
    // starting.
    std::sort(out.begin(), out.end(), [](const VoiceInfo& a, const VoiceInfo& b) { return a.id < b.id; });
    return out;
}

std::optional<double> Mixer::positionOf(VoiceId id) const {
    auto it = byId_.find(id);
    if (it == byId_.end()) return std::nullopt;
    auto info = infoOf(id, it->second);
    return info ? std::optional<double>(info->positionMs) : std::nullopt;
}

void Mixer::setMasterVolume(float volume) { master_.store(cleanVolume(volume), std::memory_order_relaxed); }

std::size_t Mixer::deliverNotices() {
    std::vector<Notice> done;
    for (int i = 0; i < slotCount_; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        // The acquire pairs with the release in finishSlot(), so endFrame and ended can be read
        // below.
        if (s.id == 0 || s.phase.load(std::memory_order_acquire) != Done) continue;
        if (s.ended && !s.stopped && s.onEnd) done.push_back({s.endFrame, s.id, std::move(s.onEnd)});
        byId_.erase(s.id);
        s.id = 0;
        s.sound.reset();
        s.onEnd = nullptr;
        // Comes last, when the slot has been emptied. Callbacks run later still, so one that calls
        // play() can already use this slot.
        s.phase.store(Free, std::memory_order_release);
    }
    // Slots are scanned in index order; notices go in the order the voices ended.
    std::sort(done.begin(), done.end(), [](const Notice& a, const Notice& b) {
        // Voices that ended on the same frame are told in the order they were started.
        return a.endFrame != b.endFrame ? a.endFrame < b.endFrame : a.id < b.id;
    });
    for (auto& n : done) pending_.push_back(std::move(n));
    // A callback may stop a voice whose notice is still waiting here; stop() drops it.
    std::size_t ran = 0;
    while (!pending_.empty()) {
        // Taken off the queue before it runs, because the callback may call stop() or stopAll(),
        // which change pending_.
        Notice n = std::move(pending_.front());
        pending_.pop_front();
        n.onEnd();
        ++ran;
    }
    return ran;
}

void Mixer::finishSlot(Slot& s, std::int64_t endFrame, bool ended) noexcept {
    s.endFrame = endFrame;
    s.ended = ended;
    s.phase.store(Done, std::memory_order_release);
}

// The audio thread is the only writer of a playing slot's place, so this never waits.
void Mixer::publishPlace(Slot& s) noexcept {
    // An odd count marks a write under way. For example 4 becomes 5, the place and passes are
    // stored, then it becomes 6; a reader that saw 5, or 4 and then 6, tries again.
    const std::uint32_t seq = s.placeSeq.load(std::memory_order_relaxed);
    s.placeSeq.store(seq + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    s.shownPos.store(s.pos, std::memory_order_relaxed);
    s.shownPassesLeft.store(s.passesLeft, std::memory_order_relaxed);
    s.placeSeq.store(seq + 2, std::memory_order_release);
}

void Mixer::mixSlot(Slot& s, float* out, std::size_t frames, std::int64_t blockStart) noexcept {
    if (!s.stopping && s.stopRequested.load(std::memory_order_acquire)) s.stopping = true;
    // The exchange takes the request and clears it in one step, so a seek is applied once and one
    // arriving meanwhile is kept for the next block. A voice that is stopping ignores it.
    const std::int64_t seekTo = s.seekTo.exchange(-1, std::memory_order_acq_rel);
    if (seekTo >= 0 && !s.stopping) {
        s.pos = seekTo;
        s.gain = 0;  // fade in at the new place instead of jumping mid-wave
        s.rampLeft = 0;
    }
    const float target = s.stopping ? 0.0f : s.volume.load(std::memory_order_relaxed);

    std::size_t f = 0;
    for (;;) {
        // A stopping voice is finished only when its fade has reached zero; one that was already
        // silent finishes at once.
        if (s.stopping && s.gain == 0.0f && s.rampLeft == 0) {
            finishSlot(s, blockStart + static_cast<std::int64_t>(f), false);
            return;
        }
        // Checked before the block-full test below, so a voice whose last frame fills the block
        // ends in this block. The s.frames > 0 test keeps an empty sound with repeats from running
        // through its passes for nothing.
        if (s.pos >= s.frames) {
            if (s.passesLeft > 0 && s.frames > 0) {
                --s.passesLeft;
                s.pos = 0;
                continue;
            }
            finishSlot(s, blockStart + static_cast<std::int64_t>(f), true);
            return;
        }
        if (f >= frames) return;

        // The longest run that stays inside both the block and the pass; a ramp shortens it
        // further. With 512 frames to fill, 100 left in the pass and a new ramp of 256, the runs
        // are 100, then 156 from the start of the next pass, then 256 at steady gain.
        std::size_t n = std::min(frames - f, static_cast<std::size_t>(s.frames - s.pos));
        const float* src = s.data + s.pos * kMixChannels;
        float* dst = out + f * kMixChannels;
        if (s.gain != target || s.rampLeft > 0) {
            // A target that changes during a ramp starts a new full-length ramp from the gain
            // reached so far, so the gain never jumps.
            if (s.rampLeft == 0 || s.rampTarget != target) {
                s.rampTarget = target;
                s.rampLeft = kSmoothFrames;
                s.step = (target - s.gain) / kSmoothFrames;
            }
            n = std::min(n, static_cast<std::size_t>(s.rampLeft));
            float g = s.gain;
            for (std::size_t k = 0; k < n; ++k) {
                g += s.step;
                dst[2 * k] += src[2 * k] * g;
                dst[2 * k + 1] += src[2 * k + 1] * g;
            }
            s.rampLeft -= static_cast<int>(n);
            // Set to the exact target, as the summed steps may be off by rounding and the tests
            // above compare gain for equality.
            s.gain = s.rampLeft == 0 ? target : g;
        } else if (s.gain != 0.0f) {
            const float g = s.gain;
            const std::size_t count = n * kMixChannels;
            for (std::size_t k = 0; k < count; ++k) dst[k] += src[k] * g;
        }
        // Moves on even when the gain is 0 and nothing was added, so a muted voice keeps time and
        // still ends.
        s.pos += static_cast<std::int64_t>(n);
        f += n;
    }
}

// Applies the master volume with the same kind of ramp as a voice, carried over blocks when they
// are shorter than the ramp, and then limits the result.
void Mixer::applyMaster(float* out, std::size_t frames) noexcept {
    const float target = master_.load(std::memory_order_relaxed);
    std::size_t f = 0;
    if (masterGain_ != target || masterRampLeft_ > 0) {
        if (masterRampLeft_ == 0 || masterRampTarget_ != target) {
            masterRampTarget_ = target;
            masterRampLeft_ = kSmoothFrames;
            masterStep_ = (target - masterGain_) / kSmoothFrames;
        }
        const std::size_t n = std::min(frames, static_cast<std::size_t>(masterRampLeft_));
        float g = masterGain_;
        for (; f < n; ++f) {
            g += masterStep_;
            out[2 * f] *= g;
            out[2 * f + 1] *= g;
        }
        masterRampLeft_ -= static_cast<int>(n);
        masterGain_ = masterRampLeft_ == 0 ? target : g;
    }
    const float g = masterGain_;
    // Clamping follows the gain, so loud sums can still fit: 0.8 + 0.7 at master 0.5 gives 0.75,
    // unclipped. This loop covers the frames after the ramp, the next one those already scaled by
    // it.
    for (std::size_t k = f * kMixChannels; k < frames * kMixChannels; ++k) out[k] = std::clamp(out[k] * g, -1.0f, 1.0f);
    for (std::size_t k = 0; k < f * kMixChannels; ++k) out[k] = std::clamp(out[k], -1.0f, 1.0f);
}

void Mixer::render(float* out, std::size_t frames) noexcept {
    std::fill(out, out + frames * kMixChannels, 0.0f);
    const std::int64_t blockStart = rendered_.load(std::memory_order_relaxed);
    bool anyDone = false;
    for (int i = 0; i < slotCount_; ++i) {
        Slot& s = slots_[static_cast<std::size_t>(i)];
        const int phase = s.phase.load(std::memory_order_acquire);
        if (phase == Starting) {
            if (s.stopRequested.load(std::memory_order_acquire)) {  // stopped before it was ever heard
                finishSlot(s, blockStart, false);
                anyDone = true;
                continue;
            }
            s.pos = s.startFrame;
            s.passesLeft = s.passes - 1;
            s.stopping = false;
            const float v = s.volume.load(std::memory_order_relaxed);
            // A voice that starts inside its sound fades in, as after a jump.
            s.gain = s.startFrame > 0 ? 0.0f : v;
            s.rampTarget = s.gain;
            s.rampLeft = 0;
            // Relaxed is enough, since no data is handed over here and the main side only tests
            // for Done.
            s.phase.store(Playing, std::memory_order_relaxed);
        } else if (phase != Playing) {
            continue;
        }
        mixSlot(s, out, frames, blockStart);
        if (s.phase.load(std::memory_order_relaxed) == Done) anyDone = true;
        else publishPlace(s);
    }
    applyMaster(out, frames);
    // Moved on after mixing, because the end frames above are counted from blockStart.
    rendered_.store(blockStart + static_cast<std::int64_t>(frames), std::memory_order_release);
    if (anyDone) {
        // Called after the whole block is mixed, once however many voices ended. Stopped voices
        // count too, since their slots also wait for deliverNotices().
        if (NoticeHook* hook = hook_.load(std::memory_order_acquire)) hook->noticesReady();
    }
}

}  // namespace rt
