#pragma once
// A cheap 64-bit running hash for telling whether what an object draws has changed.

#include <bit>
#include <cstdint>

#include "runtime/base/geometry.h"

namespace rt {

class Signature {
public:
    Signature() = default;
    explicit Signature(std::uint64_t seed) : h_(seed) {}

    Signature& add(std::uint64_t v) {
        // splitmix64's finaliser over the running value: every input bit reaches every
        // output bit, so neighbouring values do not collide.
        std::uint64_t z = h_ ^ (v + 0x9e3779b97f4a7c15ULL + (h_ << 6) + (h_ >> 2));
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        h_ = z ^ (z >> 31);
        return *this;
    }
    Signature& add(double v) { return add(std::bit_cast<std::uint64_t>(v == 0 ? 0.0 : v)); }
    Signature& add(bool v) { return add(std::uint64_t(v ? 1 : 2)); }
    Signature& add(const void* p) { return add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p))); }
    Signature& add(const Matrix& m) { return add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty); }

    std::uint64_t value() const { return h_; }

private:
    std::uint64_t h_ = 0x84222325cbf29ce4ULL;
};

}  // namespace rt
