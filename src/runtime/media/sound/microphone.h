#pragma once
// A microphone as the app sees it. Capture starts and stops on the main thread; what was
// heard since the last call is taken from there too, as mono float samples at 44100 Hz
// (the device's own format is converted on the capture side). The desktop opens SDL's
// capture device; the headless host and tests feed a WAV file on the virtual clock.

#include <string>
#include <vector>

#include "runtime/base/result.h"

namespace rt {

class Microphone {
public:
    static constexpr int sampleRate = 44100;

    virtual ~Microphone() = default;
    // Starts capturing from now on (a start while capturing is ignored). The failure text
    // says why in words a parent understands: "There is no microphone." when the machine
    // has none, "The microphone may not be used." when access was refused, or the device's
    // own message.
    virtual Status start() = 0;
    // Stops capturing; samples already heard can still be taken.
    virtual void stop() = 0;
    virtual bool capturing() const = 0;
    // Moves the samples heard since the last call onto the end of `into`.
    virtual void takeSamples(std::vector<float>& into) = 0;
};

}  // namespace rt
