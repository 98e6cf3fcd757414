#pragma once
// A voice that is stopped when its handle goes: whoever plays a sound with an end callback
// into itself keeps the voice in a VoiceHandle, so the callback never runs after its owner
// has gone. The Mixer must outlive the handle (the host's does: it ends the app first).
// Move-only; assigning a new voice stops the one held before.

#include <utility>

#include "runtime/media/sound/mixer.h"

namespace rt {

class VoiceHandle {
public:
    VoiceHandle() = default;
    VoiceHandle(Mixer& mixer, VoiceId id) : mixer_(&mixer), id_(id) {}
    VoiceHandle(VoiceHandle&& other) noexcept : mixer_(other.mixer_), id_(std::exchange(other.id_, 0)) {}
    VoiceHandle& operator=(VoiceHandle&& other) noexcept {
        if (this != &other) {
            stop();
            mixer_ = other.mixer_;
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    VoiceHandle(const VoiceHandle&) = delete;
    VoiceHandle& operator=(const VoiceHandle&) = delete;
    ~VoiceHandle() { stop(); }

    void stop() {
        if (mixer_ && id_ != 0) mixer_->stop(id_);
        id_ = 0;
    }
    void setVolume(float volume) {
        if (mixer_ && id_ != 0) mixer_->setVolume(id_, volume);
    }
    // Forgets the voice without stopping it: for one whose end callback has just run.
    void release() { id_ = 0; }
    bool playing() const { return mixer_ && id_ != 0 && mixer_->playing(id_); }
    VoiceId id() const { return id_; }

private:
    Mixer* mixer_ = nullptr;
    VoiceId id_ = 0;
};

}  // namespace rt
