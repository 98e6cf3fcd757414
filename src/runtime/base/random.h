#pragma once
// Uniform random numbers in [0, 1). Seeded from the system unless a seed is given, so tests
// can repeat a run.

#include <cstdint>
#include <optional>
#include <random>

namespace rt {

class Random {
public:
    explicit Random(std::optional<std::uint64_t> seed = std::nullopt);
    void seed(std::uint64_t seed) { engine_.seed(seed); }
    // A number in [0, 1).
    double next();

private:
    std::mt19937_64 engine_;
};

}  // namespace rt
