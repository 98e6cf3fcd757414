#pragma once
// Where the mix goes. Every output pulls from one Mixer, which must outlive it. The device
// outputs (SDL audio, or the silent stand-in when there is no device) mix on their own
// thread and hand end notices to the main thread through the completion queue; the virtual
// output mixes on the caller's thread as far as the virtual clock has moved.

#include <string>

namespace rt {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    // One line for the log: which output this is and what it plays at.
    virtual std::string description() const = 0;
    // False when nothing is heard (no device, or the virtual output).
    virtual bool audible() const = 0;
};

}  // namespace rt
