/*
 * Measures elapsed time on the steady clock, which setting the system's time does not move, and
 * takes the date from the system clock, which can jump.
 */
#include "runtime/base/clock.h"

#include <chrono>

namespace rt {

namespace {
std::int64_t steadyUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// The first reading becomes zero for nowUs.
RealClock::RealClock() : originUs_(steadyUs()) {}

std::int64_t RealClock::nowUs() const { return steadyUs() - originUs_; }

std::int64_t RealClock::wallMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

VirtualClock::VirtualClock(std::int64_t wallOriginMs) : wallOriginMs_(wallOriginMs) {}

}  // namespace rt
