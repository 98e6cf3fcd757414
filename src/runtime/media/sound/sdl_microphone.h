#pragma once
// The desktop's microphone: SDL2's audio capture. The capture device is opened at start()
// and closed at stop(), so the system shows its microphone in use only while recording.
// SDL converts whatever the device gives to mono float at 44100 Hz; its callback thread
// writes into a ring of fixed size that the main thread empties, with neither locks nor
// allocation on the audio thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/media/sound/microphone.h"

namespace rt {

// What a parent reads when SDL could not open the capture device: SDL's own message,
// except for a refused access, which gets the words of Microphone::start().
std::string microphoneOpenFailure(const std::string& sdlError);

class SdlMicrophone final : public Microphone {
public:
    // How much the ring holds: about 5.9 s, so a main thread held up by a slow frame or two
    // loses nothing. What comes while it is full is dropped (and counted).
    static constexpr std::size_t kRingSamples = std::size_t{1} << 18;

    SdlMicrophone() = default;
    ~SdlMicrophone() override;
    SdlMicrophone(const SdlMicrophone&) = delete;
    SdlMicrophone& operator=(const SdlMicrophone&) = delete;

    Status start() override;
    void stop() override;
    bool capturing() const override { return device_ != 0; }
    void takeSamples(std::vector<float>& into) override;

    // Samples the ring had no room for since the last start.
    std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }
    // The driver and device of the capture under way, for the log.
    std::string description() const;

private:
    static void heard(void* self, std::uint8_t* stream, int bytes);

    std::uint32_t device_ = 0;
    bool subsystemUp_ = false;
    std::string deviceName_;
    // Single producer (SDL's callback thread), single consumer (the main thread). Both
    // counters only grow; their difference is what is waiting.
    std::unique_ptr<float[]> ring_;
    std::atomic<std::uint64_t> written_{0};
    std::atomic<std::uint64_t> read_{0};
    std::atomic<std::uint64_t> dropped_{0};
};

}  // namespace rt
