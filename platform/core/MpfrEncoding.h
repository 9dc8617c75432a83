// SPDX-License-Identifier: MIT
#pragma once
// The MPFR type's work on the canonical encoding, shared by its arithmetic and
// by the reading and writing of its bytes, which only the tests use and which
// live in a file of their own.

#include "platform/core/Extended.h"

#include <cstdint>

// mpfr.h declares its intmax_t functions only when told that <cstdint> is in.
#define MPFR_USE_INTMAX_T
#include <gmp.h>
#include <mpfr.h>

namespace platform::mpfr_detail {

inline constexpr mpfr_prec_t kPrecision = 64;
inline constexpr int kSignificandBits = 64;
inline constexpr int kExponentBias = 16383;
inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;
inline constexpr std::uint64_t kIntegerBit = 0x8000'0000'0000'0000;
inline constexpr std::uint64_t kQuietNaNSignificand = 0xC000'0000'0000'0000;

// MPFR writes a value as m · 2^e with m in [1/2, 1): the x87's largest finite
// value lies just below 2^16384 and its smallest subnormal is 2^-16445.
inline constexpr mpfr_exp_t kMaxExponent = 16384;
inline constexpr mpfr_exp_t kMinExponent = -16444;
// A significand stored with exponent field 0 (or 1) counts in units of 2^-16445.
inline constexpr int kSubnormalShift = kExponentBias - 1 + kSignificandBits - 1;

// A decimal literal whose leading digit lies this many decades beyond 1 is
// infinite or zero, so its exact value need not be formed.
inline constexpr std::int64_t kDecadeLimit = 5000;

inline constexpr std::size_t kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;

// Sets MPFR's exponent range to the x87's for the lifetime of the object and
// gives back the caller's afterwards.
class X87Range {
public:
    X87Range() : savedMin_(mpfr_get_emin()), savedMax_(mpfr_get_emax())
    {
        mpfr_set_emin(kMinExponent);
        mpfr_set_emax(kMaxExponent);
    }
    ~X87Range()
    {
        mpfr_set_emin(savedMin_);
        mpfr_set_emax(savedMax_);
    }
    X87Range(const X87Range&) = delete;
    X87Range& operator=(const X87Range&) = delete;

private:
    mpfr_exp_t savedMin_;
    mpfr_exp_t savedMax_;
};

// A 64-bit MPFR number on the stack; the custom interface needs no clearing.
class Scratch {
public:
    Scratch()
    {
        mpfr_custom_init(limbs_, kPrecision);
        mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    mpfr_ptr get() { return value_; }

private:
    mp_limb_t limbs_[kLimbs];
    mpfr_t value_;
};

struct Encoding {
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
};

inline Encoding unpack(const ExtendedBytes& bytes)
{
    Encoding encoding;
    for (int i = 7; i >= 0; --i)
        encoding.significand = encoding.significand << 8 | bytes[i];
    encoding.signExponent = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
    return encoding;
}

inline ExtendedBytes pack(const Encoding& encoding)
{
    ExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(encoding.significand >> (8 * i));
    bytes[8] = static_cast<std::uint8_t>(encoding.signExponent);
    bytes[9] = static_cast<std::uint8_t>(encoding.signExponent >> 8);
    return bytes;
}

// Reads any encoding the way the x87 does. Needs the x87 range.
inline void load(mpfr_ptr x, const Encoding& encoding)
{
    const bool negative = (encoding.signExponent & kSignBit) != 0;
    const int field = encoding.signExponent & kExponentMask;
    const bool integerBit = (encoding.significand & kIntegerBit) != 0;
    if (field == kExponentMask) {
        if (encoding.significand == kIntegerBit)
            mpfr_set_inf(x, negative ? -1 : 1);
        else
            mpfr_set_nan(x);
        return;
    }
    if (field != 0 && !integerBit) {
        mpfr_set_nan(x);
        return;
    }
    if (encoding.significand == 0) {
        mpfr_set_zero(x, negative ? -1 : 1);
        return;
    }
    const int scale = (field == 0 ? 1 : field) - kExponentBias - (kSignificandBits - 1);
    mpfr_set_uj_2exp(x, encoding.significand, scale, MPFR_RNDN);
    if (negative)
        mpfr_neg(x, x, MPFR_RNDN);
}

// Writes a value that lies in the x87 range with at most the bits the x87
// keeps at its exponent.
inline Encoding store(mpfr_srcptr x)
{
    if (mpfr_nan_p(x))
        return {kQuietNaNSignificand, kExponentMask};
    Encoding encoding;
    if (mpfr_signbit(x))
        encoding.signExponent = kSignBit;
    if (mpfr_inf_p(x)) {
        encoding.significand = kIntegerBit;
        encoding.signExponent |= kExponentMask;
        return encoding;
    }
    if (mpfr_zero_p(x))
        return encoding;
    const mpfr_exp_t exponent = mpfr_get_exp(x);
    const mpfr_exp_t field = exponent - 1 + kExponentBias;
    Scratch scaled;
    mpfr_abs(scaled.get(), x, MPFR_RNDN);
    if (field > 0) {
        mpfr_mul_2si(scaled.get(), scaled.get(), kSignificandBits - exponent, MPFR_RNDN);
        encoding.signExponent |= static_cast<std::uint16_t>(field);
    } else {
        mpfr_mul_2si(scaled.get(), scaled.get(), kSubnormalShift, MPFR_RNDN);
    }
    encoding.significand = mpfr_get_uj(scaled.get(), MPFR_RNDN);
    return encoding;
}

}  // namespace platform::mpfr_detail
