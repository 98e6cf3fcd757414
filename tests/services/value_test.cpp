/*
 * Checks that reading a stored Value as a signed or unsigned 64-bit integer gives a number only
 * when it is stored as one of the two integer types and fits the type asked for. One table pairs
 * each stored value with both expected results, with nullopt for a reading that must fail.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "runtime/services/value.h"

namespace rt {
namespace {

TEST(Value, WholeNumbersReadAsEitherIntegerTypeWhenTheyFit) {
    using I = std::optional<std::int64_t>;
    using U = std::optional<std::uint64_t>;
    // These limits mark where the two ranges part: i64max is 9223372036854775807, so one more than
    // that reads only as unsigned, while -1 and i64min read only as signed.
    constexpr auto i64max = std::numeric_limits<std::int64_t>::max();
    constexpr auto i64min = std::numeric_limits<std::int64_t>::min();
    constexpr auto u64max = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        const char* what;
        Value stored;
        I asInteger;
        U asUnsigned;
    };
    const Case cases[] = {
        {"integer 7", Value(std::int64_t{7}), 7, 7u},
        {"integer 0", Value(std::int64_t{0}), 0, 0u},
        {"integer -1", Value(std::int64_t{-1}), -1, std::nullopt},
        {"smallest integer", Value(i64min), i64min, std::nullopt},
        {"unsigned 7", Value(std::uint64_t{7}), 7, 7u},
        {"unsigned at the integer's top", Value(static_cast<std::uint64_t>(i64max)), i64max,
         static_cast<std::uint64_t>(i64max)},
        {"unsigned one past it", Value(static_cast<std::uint64_t>(i64max) + 1), std::nullopt,
         static_cast<std::uint64_t>(i64max) + 1},
        {"largest unsigned", Value(u64max), std::nullopt, u64max},
        // Only the two integer types: other kinds never turn into whole numbers.
        {"number 7.0", Value(7.0), std::nullopt, std::nullopt},
        {"bool", Value(true), std::nullopt, std::nullopt},
        {"text \"7\"", Value("7"), std::nullopt, std::nullopt},
        {"null", Value(), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.stored.toInteger(), c.asInteger) << c.what;
        EXPECT_EQ(c.stored.toUnsigned(), c.asUnsigned) << c.what;
    }
    // The stored type is kept: a conversion reads the value, it does not change it.
    EXPECT_EQ(Value(std::uint64_t{7}).type(), Value::Type::Unsigned);
    // Equality compares the type as well as the number: unsigned 7 and integer 7 differ, though
    // both read as 7 either way.
    EXPECT_NE(Value(std::uint64_t{7}), Value(std::int64_t{7}));
}

}  // namespace
}  // namespace rt
