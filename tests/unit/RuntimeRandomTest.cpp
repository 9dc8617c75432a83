// SPDX-License-Identifier: MIT
#include "platform/core/Random.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

using platform::ProgramRandom;
using platform::RandomInt;
using platform::RandomReal;

namespace {

constexpr std::uint32_t kSeed = 20240611;
// Two to the 32nd. Dividing a 32-bit value by it only shifts the exponent of a double, so the
// quotients are exact and EXPECT_EQ can compare them without a tolerance.
constexpr double kTwoTo32 = 4294967296.0;

TEST(Random, SeededSequenceIsReproducible)
{
    const auto draw = [] {
        std::vector<double> values;
        for (int i = 0; i < 100; ++i)
            values.push_back(i % 2 == 0 ? RandomReal() : RandomInt(500));
        return values;
    };
    std::optional<ProgramRandom> seeded(std::in_place, kSeed);
    const auto first = draw();
    // emplace destroys the held generator before building the next, so the two never overlap and
    // the sequence starts afresh from the seed.
    seeded.emplace(kSeed);
    EXPECT_EQ(draw(), first);
    seeded.emplace(kSeed + 1);
    EXPECT_NE(draw(), first);
}

// The one made last is drawn from; once it goes, the one before it goes on
// where it stopped.
TEST(Random, TheLatestGeneratorIsUsedAndTheOneBeforeComesBack)
{
    std::mt19937 outerReference(kSeed);
    std::mt19937 innerReference(kSeed + 1);
    const ProgramRandom outer(kSeed);
    EXPECT_EQ(RandomReal(), outerReference() / kTwoTo32);
    {
        const ProgramRandom inner(kSeed + 1);
        EXPECT_EQ(RandomReal(), innerReference() / kTwoTo32);
        EXPECT_EQ(RandomReal(), innerReference() / kTwoTo32);
    }
    // The inner draws advanced only innerReference, so this expects the second value of the outer
    // seed, not the fourth.
    EXPECT_EQ(RandomReal(), outerReference() / kTwoTo32);
}

// Both draws are one 32-bit value k of the Mersenne twister, scaled.
TEST(Random, DrawsAreScaledThirtyTwoBitValues)
{
    constexpr std::int32_t kBounds[] = {1, 2, 7, 500, std::numeric_limits<std::int32_t>::max()};
    std::mt19937 reference(kSeed);
    const ProgramRandom seeded(kSeed);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        const std::uint64_t k = reference();
        if (i % 2 == 0) {
            EXPECT_EQ(RandomReal(), static_cast<double>(k) / kTwoTo32);
        } else {
            // Only odd i get here, so i / 2 steps through the bounds in turn: i = 1, 3, 5, 7, 9
            // give indexes 0 to 4, and 11 wraps to 0.
            const std::int32_t n = kBounds[i / 2 % std::size(kBounds)];
            // The product is taken in 64 bits before the shift; k is below 2^32 and n below 2^31,
            // so it cannot overflow. With k = 2^31 and n = 7 the result is 3.
            EXPECT_EQ(RandomInt(n), static_cast<std::int32_t>(k * static_cast<std::uint64_t>(n) >> 32));
        }
    }
}

TEST(Random, StaysInRange)
{
    const ProgramRandom seeded(kSeed);
    for (int i = 0; i < 100'000; ++i) {
        const double r = RandomReal();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        const std::int32_t n = 1 + i % 600;
        const std::int32_t k = RandomInt(n);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, n);
    }
}

// An empty range gives 0 but still takes its value from the sequence.
TEST(Random, EmptyRangeGivesZeroAndDraws)
{
    std::mt19937 reference(kSeed);
    const ProgramRandom seeded(kSeed);
    EXPECT_EQ(RandomInt(0), 0);
    EXPECT_EQ(RandomInt(-5), 0);
    EXPECT_EQ(RandomInt(std::numeric_limits<std::int32_t>::min()), 0);
    // Skips one value for each of the three RandomInt calls above.
    reference.discard(3);
    EXPECT_EQ(RandomReal(), reference() / kTwoTo32);
}

TEST(Random, RandomizeSeedsFromTheMillisecondClock)
{
    const ProgramRandom random;
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    platform::Randomize();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const double first = RandomReal();
    bool matched = false;
    // The clock may tick between the two readings, so every millisecond from before to after is
    // tried as the seed.
    for (qint64 ms = before; ms <= after && !matched; ++ms) {
        // Milliseconds since the epoch exceed 32 bits; the cast keeps the low 32 as the seed.
        std::mt19937 reference(static_cast<std::uint32_t>(ms));
        matched = reference() / kTwoTo32 == first;
    }
    EXPECT_TRUE(matched);
}

}  // namespace
