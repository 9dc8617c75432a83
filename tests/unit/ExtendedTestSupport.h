// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Extended.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace extended_test {

constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kBias = 0x3FFF;
constexpr std::uint16_t kMaxField = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 0x8000'0000'0000'0000;
constexpr std::uint64_t kAllOnes = 0xFFFF'FFFF'FFFF'FFFF;

// An encoding by its parts, e.g. bits(false, kBias, kIntegerBit) for 1.
inline platform::ExtendedBytes bits(bool negative, std::uint16_t field, std::uint64_t significand)
{
    platform::ExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(significand >> (8 * i));
    const auto signExponent = static_cast<std::uint16_t>(field | (negative ? kSignBit : 0));
    bytes[8] = static_cast<std::uint8_t>(signExponent);
    bytes[9] = static_cast<std::uint8_t>(signExponent >> 8);
    return bytes;
}

// 2^power, a normal extended number.
inline platform::ExtendedBytes powerOfTwo(int power, bool negative = false)
{
    return bits(negative, static_cast<std::uint16_t>(kBias + power), kIntegerBit);
}

// The fern's coefficients and thresholds.
constexpr const char* kFernDecimals[] = {
    "0.01", "0.86", "0.93", "0.85", "0.04", "-0.04", "0.16", "0.2", "-0.26",
    "0.23", "0.22", "1.6", "-0.15", "0.28", "0.26", "0.24", "0.44",
};

const platform::ExtendedBytes kCanonicalNaN = bits(false, kMaxField, 0xC000'0000'0000'0000);

// "-3FFF:8000000000000000" for -1: readable in a failure message.
inline std::string describe(const platform::ExtendedBytes& bytes)
{
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = significand << 8 | bytes[i];
    const unsigned signExponent = bytes[8] | bytes[9] << 8;
    char text[32];
    std::snprintf(text, sizeof text, "%c%04X:%016llX", (signExponent & kSignBit) != 0 ? '-' : '+',
                  signExponent & kMaxField, static_cast<unsigned long long>(significand));
    return text;
}

// A double's bits, so that -0 differs from +0; every NaN is one value.
inline std::uint64_t doubleBits(double value)
{
    if (value != value)
        return 0x7FF8'0000'0000'0000;
    std::uint64_t result = 0;
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace extended_test
