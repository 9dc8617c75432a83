// SPDX-License-Identifier: MIT
#include "platform/core/Random.h"

#include <QDateTime>
#include <random>

namespace platform {

namespace {

constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr int kValueBits = 32;

std::mt19937& generator()
{
    static std::mt19937 instance;
    return instance;
}

}  // namespace

void Randomize()
{
    generator().seed(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

void SetRandomSeed(std::uint32_t seed)
{
    generator().seed(seed);
}

double RandomReal()
{
    return generator()() * kTwoToMinus32;
}

std::int32_t RandomInt(std::int32_t n)
{
    const std::uint64_t k = generator()();
    if (n <= 0)
        return 0;
    return static_cast<std::int32_t>(k * static_cast<std::uint64_t>(n) >> kValueBits);
}

}  // namespace platform
