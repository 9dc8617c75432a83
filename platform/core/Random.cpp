// SPDX-License-Identifier: MIT
#include "platform/core/Random.h"

#include <QDateTime>
#include <QtGlobal>

namespace platform {

namespace {

// Live generators form a stack linked through previous_; the draws and the reseed go to its top,
// current.
constexpr double kTwoToMinus32 = 1.0 / 4294967296.0;
constexpr int kValueBits = 32;

// Set only by ProgramRandom's constructor and destructor.
ProgramRandom* current = nullptr;

}  // namespace

ProgramRandom::ProgramRandom(std::uint32_t seed) : engine_(seed), previous_(current)
{
    current = this;
}

ProgramRandom::~ProgramRandom()
{
    // Generators must go in the reverse order of their making, or current could end up pointing at
    // a destroyed one.
    Q_ASSERT(current == this);
    current = previous_;
}

std::mt19937& ProgramRandom::Current()
{
    if (current == nullptr)
        qFatal("a random number was drawn while no platform::ProgramRandom lives");
    return current->engine_;
}

void Randomize()
{
    ProgramRandom::Current().seed(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

double RandomReal()
{
    return ProgramRandom::Current()() * kTwoToMinus32;
}

std::int32_t RandomInt(std::int32_t n)
{
    const std::uint64_t k = ProgramRandom::Current()();
    if (n <= 0)
        return 0;
    // The 64-bit product cannot overflow: k = 2^31 with n = 6 gives 3 * 2^32, so the result is 3.
    return static_cast<std::int32_t>(k * static_cast<std::uint64_t>(n) >> kValueBits);
}

}  // namespace platform
