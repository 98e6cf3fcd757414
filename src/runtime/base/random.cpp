#include "runtime/base/random.h"

namespace rt {

Random::Random(std::optional<std::uint64_t> seed)
    : engine_(seed ? *seed : (static_cast<std::uint64_t>(std::random_device{}()) << 32) ^ std::random_device{}()) {}

double Random::next() {
    // 53 random bits make every double in [0, 1) on the grid 2^-53 equally likely; 1 is
    // never reached.
    return static_cast<double>(engine_() >> 11) * (1.0 / 9007199254740992.0);
}

}  // namespace rt
