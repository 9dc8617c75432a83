// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The program-wide generator of 32-bit values k that Randomize, RandomReal and
// RandomInt draw from: the ProgramRandom that lives now, the one made last
// where several do. The application object owns the program's; a test makes
// one with a known seed for the draws it checks, and the one before it is
// used again once it goes. Drawing with none alive is a fault of the caller.
class ProgramRandom {
public:
    explicit ProgramRandom(std::uint32_t seed = std::mt19937::default_seed);
    ~ProgramRandom();
    ProgramRandom(const ProgramRandom&) = delete;
    ProgramRandom& operator=(const ProgramRandom&) = delete;

    // The generator of the one that lives now.
    static std::mt19937& Current();

private:
    std::mt19937 engine_;
    ProgramRandom* previous_;
};

void Randomize();     // reseed from the time of day, to the millisecond
double RandomReal();  // k / 2^32, in [0, 1)
// (k * n) >> 32, in [0, n); 0 when n <= 0. Every call draws exactly one k,
// so the sequence never depends on the arguments.
std::int32_t RandomInt(std::int32_t n);

}  // namespace platform
