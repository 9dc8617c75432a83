// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace platform {

// One program-wide generator of 32-bit values k.
void Randomize();                       // reseed from the time of day, to the millisecond
void SetRandomSeed(std::uint32_t seed); // for tests: a known sequence
double RandomReal();                    // k / 2^32, in [0, 1)
// (k * n) >> 32, in [0, n); 0 when n <= 0. Every call draws exactly one k,
// so the sequence never depends on the arguments.
std::int32_t RandomInt(std::int32_t n);

}  // namespace platform
