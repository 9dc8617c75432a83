// SPDX-License-Identifier: MIT
// The x87 type's encoding, in a file of its own: only the tests, which hold
// both arithmetic paths against each other bit for bit, read or write it, so
// a program linked from the static library carries none of it.
#include "platform/core/Extended.h"

#if LDBL_MANT_DIG == 64

#include <cmath>
#include <cstring>

namespace platform {

namespace {

constexpr std::size_t kEncodedSize = 10;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 0x8000'0000'0000'0000;
constexpr ExtendedBytes kCanonicalNaN = {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F};

}  // namespace

X87Extended X87Extended::fromBytes(const ExtendedBytes& bytes)
{
    long double value = 0.0L;
    std::memcpy(&value, bytes.data(), kEncodedSize);
    return X87Extended(value);
}

ExtendedBytes X87Extended::toBytes() const
{
    if (std::isnan(value_))
        return kCanonicalNaN;
    ExtendedBytes bytes{};
    std::memcpy(bytes.data(), &value_, kEncodedSize);
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes.data(), sizeof significand);
    const auto signExponent = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
    // A pseudo-denormal is the normal number of the same significand and the
    // smallest exponent.
    if ((signExponent & kExponentMask) == 0 && (significand & kIntegerBit) != 0)
        bytes[8] = 1;
    return bytes;
}

}  // namespace platform

#endif
