// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cfloat>
#include <cstdint>

namespace platform {

// The canonical 80-bit encoding of an extended value: 64-bit significand with
// its explicit integer bit in bytes 0..7 (little endian), then the sign bit and
// the 15-bit biased exponent in bytes 8..9. Both arithmetic paths produce it, so
// their results can be held against each other bit for bit. Every NaN is
// written as the positive quiet NaN (exponent 0x7FFF, significand
// 0xC000000000000000) and a value's integer bit is set whenever its exponent
// allows. fromBytes reads any encoding the way the x87 does: a pseudo-denormal
// by its value, an unnormal, pseudo-infinity or pseudo-NaN as a NaN.
using ExtendedBytes = std::array<std::uint8_t, 10>;

#if LDBL_MANT_DIG == 64
// The native x87 format: every operation is one hardware instruction rounding
// to 64 significant bits, nearest, ties to even.
class X87Extended {
public:
    constexpr X87Extended() = default;
    constexpr explicit X87Extended(double v) : value_(v) {}
    constexpr explicit X87Extended(std::int32_t v) : value_(v) {}

    // The extended value nearest to a decimal literal such as "0.85".
    // A literal is an optional sign, digits with an optional point, and an
    // optional exponent ("-0.04", "1.6", "5E-3"); anything else throws
    // std::invalid_argument.
    static X87Extended nearestToDecimal(const char* decimal);
    static X87Extended fromBytes(const ExtendedBytes& bytes);

    friend X87Extended operator+(X87Extended a, X87Extended b) { return X87Extended(a.value_ + b.value_); }
    friend X87Extended operator-(X87Extended a, X87Extended b) { return X87Extended(a.value_ - b.value_); }
    friend X87Extended operator*(X87Extended a, X87Extended b) { return X87Extended(a.value_ * b.value_); }
    friend X87Extended operator/(X87Extended a, X87Extended b) { return X87Extended(a.value_ / b.value_); }
    X87Extended operator-() const { return X87Extended(-value_); }
    friend bool operator<(X87Extended a, X87Extended b) { return a.value_ < b.value_; }
    friend bool operator==(X87Extended a, X87Extended b) { return a.value_ == b.value_; }

    // Rounded once to the nearest double, ties to even.
    double toDouble() const { return static_cast<double>(value_); }
    // Rounded to the nearest integer, ties to even; saturates at the int32
    // range, and a NaN gives INT32_MIN.
    std::int32_t roundToInt32() const;
    ExtendedBytes toBytes() const;

private:
    constexpr explicit X87Extended(long double v) : value_(v) {}
    long double value_ = 0.0L;
};
#endif

// The same format computed by MPFR at 64-bit precision with x87's exponent
// range and gradual underflow, for CPUs whose long double is another format.
class MpfrExtended {
public:
    MpfrExtended() = default;
    explicit MpfrExtended(double v);
    explicit MpfrExtended(std::int32_t v);
    MpfrExtended(const MpfrExtended& other) = default;
    MpfrExtended& operator=(const MpfrExtended& other) = default;
    ~MpfrExtended() = default;

    static MpfrExtended nearestToDecimal(const char* decimal);
    static MpfrExtended fromBytes(const ExtendedBytes& bytes);

    friend MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b);
    friend MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b);
    MpfrExtended operator-() const;
    friend bool operator<(const MpfrExtended& a, const MpfrExtended& b);
    friend bool operator==(const MpfrExtended& a, const MpfrExtended& b);

    double toDouble() const;
    std::int32_t roundToInt32() const;
    ExtendedBytes toBytes() const;

private:
    MpfrExtended(std::uint64_t significand, std::uint16_t signExponent)
        : significand_(significand), signExponent_(signExponent) {}

    // Held in the canonical encoding itself; MPFR works on a stack copy.
    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

#if LDBL_MANT_DIG == 64
using Extended = X87Extended;
#else
using Extended = MpfrExtended;
#endif

}  // namespace platform
