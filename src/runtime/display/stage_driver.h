#pragma once
// Drives a stage on its virtual clock for tests and the headless host: advancing by some
// milliseconds runs every frame and every timer that falls due on the way, each at its own
// due time, in due order.
//
// Work in flight (transfers, file loads) takes no virtual time: before each frame the driver
// waits, in real time, for the open tasks of the completion queue to post their results,
// so a run goes the same way however fast the machine is.

#include <chrono>

#include "runtime/display/stage.h"

namespace rt {

class StageDriver {
public:
    // The stage must run on a VirtualClock.
    explicit StageDriver(Stage& stage);

    void advance(double ms);
    // Advances to just past the next n frames.
    void frames(int n);
    // The real-time limit for work in flight before each frame (0: do not wait).
    void setWorkWait(std::chrono::milliseconds limit) { workWait_ = limit; }

    Stage& stage() { return stage_; }
    VirtualClock& clock() { return clock_; }

private:
    Stage& stage_;
    VirtualClock& clock_;
    std::chrono::milliseconds workWait_{10000};
};

}  // namespace rt
