/*
 * Steps a stage through virtual time by setting the clock to each due moment in turn, so timers
 * and frames run at their own times without real waiting.
 */
#include "runtime/display/stage_driver.h"

#include <stdexcept>

#include "runtime/base/log.h"

namespace rt {

// The stage must run on a virtual clock, since virtualClock() is null otherwise.
StageDriver::StageDriver(Stage& stage) : stage_(stage), clock_(*stage.virtualClock()) {}

void StageDriver::advance(double ms) {
    const std::int64_t end = clock_.nowUs() + static_cast<std::int64_t>(ms * 1000.0);
    // A timer that keeps starting itself with no delay would never let time pass.
    constexpr int maxSteps = 1000000;
    int steps = 0;
    for (;;) {
        std::int64_t due = stage_.nextDueUs();
        if (due > end) break;
        if (++steps > maxSteps) {
            log("stage driver: too many timers due at one moment; moving on");
            break;
        }
        clock_.setUs(due);
        // Waiting comes before runDue() because the frame drains the completions early on.
        if (workWait_.count() > 0 && clock_.nowUs() >= stage_.nextFrameDueUs())
            stage_.completions().waitIdle(workWait_);
        stage_.runDue();
    }
    clock_.setUs(end);
}

void StageDriver::frames(int n) {
    for (int i = 0; i < n; ++i) {
        std::int64_t due = stage_.nextFrameDueUs();
        advance(static_cast<double>(due - clock_.nowUs()) / 1000.0);
    }
}

}  // namespace rt
