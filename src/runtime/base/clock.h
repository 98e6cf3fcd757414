#pragma once
// Time sources. Everything on the main thread reads time from one Clock: real (monotonic)
// in the desktop host, virtual in tests and the headless host, where it moves only when
// told to.

#include <cstdint>

namespace rt {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in microseconds since the clock was made.
    virtual std::int64_t nowUs() const = 0;
    // Wall-clock milliseconds since the Unix epoch.
    virtual std::int64_t wallMs() const = 0;

    double nowMs() const { return static_cast<double>(nowUs()) / 1000.0; }
};

class RealClock final : public Clock {
public:
    RealClock();
    std::int64_t nowUs() const override;
    std::int64_t wallMs() const override;

private:
    std::int64_t originUs_;
};

class VirtualClock final : public Clock {
public:
    // The wall clock starts at a fixed moment (2026-01-01 00:00 UTC) unless told otherwise,
    // so runs are repeatable.
    explicit VirtualClock(std::int64_t wallOriginMs = 1767225600000);
    std::int64_t nowUs() const override { return nowUs_; }
    std::int64_t wallMs() const override { return wallOriginMs_ + nowUs_ / 1000; }

    void advanceUs(std::int64_t us) {
        if (us > 0) nowUs_ += us;
    }
    void advanceMs(double ms) { advanceUs(static_cast<std::int64_t>(ms * 1000.0)); }
    // Moves forward to an absolute time; never backwards.
    void setUs(std::int64_t us) {
        if (us > nowUs_) nowUs_ = us;
    }

private:
    std::int64_t nowUs_ = 0;
    std::int64_t wallOriginMs_;
};

}  // namespace rt
