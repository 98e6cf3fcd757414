#pragma once
// The stand-in for a machine without a sound device: a thread that mixes in real time and
// throws the result away, so voices still advance, end on time and raise their end notices.

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "runtime/media/sound/audio_output.h"
#include "runtime/media/sound/notice_relay.h"

namespace rt {

class SilentAudioOutput final : public AudioOutput {
public:
    // `why` says why there is no sound (for description()).
    SilentAudioOutput(Mixer& mixer, CompletionQueue& queue, std::string why);
    ~SilentAudioOutput() override;

    std::string description() const override { return "silent output (" + why_ + ")"; }
    bool audible() const override { return false; }

private:
    void run();

    Mixer& mixer_;
    NoticeRelay relay_;
    std::string why_;
    std::vector<float> scratch_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace rt
