// SPDX-License-Identifier: MIT
#include "platform/core/Extended.h"

#include "platform/core/DecimalLiteral.h"

#include <limits>
#include <stdexcept>
#include <string>

// mpfr.h declares its intmax_t functions only when told that <cstdint> is in.
#define MPFR_USE_INTMAX_T
#include <gmp.h>
#include <mpfr.h>

namespace platform {

namespace {

constexpr mpfr_prec_t kPrecision = 64;
constexpr int kSignificandBits = 64;
constexpr int kExponentBias = 16383;
constexpr std::uint16_t kSignBit = 0x8000;
constexpr std::uint16_t kExponentMask = 0x7FFF;
constexpr std::uint64_t kIntegerBit = 0x8000'0000'0000'0000;
constexpr std::uint64_t kQuietNaNSignificand = 0xC000'0000'0000'0000;

// MPFR writes a value as m · 2^e with m in [1/2, 1): the x87's largest finite
// value lies just below 2^16384 and its smallest subnormal is 2^-16445.
constexpr mpfr_exp_t kMaxExponent = 16384;
constexpr mpfr_exp_t kMinExponent = -16444;
// A significand stored with exponent field 0 (or 1) counts in units of 2^-16445.
constexpr int kSubnormalShift = kExponentBias - 1 + kSignificandBits - 1;

// A decimal literal whose leading digit lies this many decades beyond 1 is
// infinite or zero, so its exact value need not be formed.
constexpr std::int64_t kDecadeLimit = 5000;

constexpr std::size_t kLimbs = (kPrecision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;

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

Encoding unpack(const ExtendedBytes& bytes)
{
    Encoding encoding;
    for (int i = 7; i >= 0; --i)
        encoding.significand = encoding.significand << 8 | bytes[i];
    encoding.signExponent = static_cast<std::uint16_t>(bytes[8] | bytes[9] << 8);
    return encoding;
}

ExtendedBytes pack(const Encoding& encoding)
{
    ExtendedBytes bytes{};
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(encoding.significand >> (8 * i));
    bytes[8] = static_cast<std::uint8_t>(encoding.signExponent);
    bytes[9] = static_cast<std::uint8_t>(encoding.signExponent >> 8);
    return bytes;
}

// Reads any encoding the way the x87 does. Needs the x87 range.
void load(mpfr_ptr x, const Encoding& encoding)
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
Encoding store(mpfr_srcptr x)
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

// Finishes a correctly rounded result in the x87 range: rounds it again, once,
// where it is subnormal.
Encoding finish(mpfr_ptr result, int ternary)
{
    mpfr_subnormalize(result, ternary, MPFR_RNDN);
    return store(result);
}

using BinaryOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

Encoding apply(BinaryOperation operation, const Encoding& a, const Encoding& b)
{
    X87Range range;
    Scratch x, y, result;
    load(x.get(), a);
    load(y.get(), b);
    return finish(result.get(), operation(result.get(), x.get(), y.get(), MPFR_RNDN));
}

using Predicate = int (*)(mpfr_srcptr, mpfr_srcptr);

bool holds(Predicate predicate, const Encoding& a, const Encoding& b)
{
    X87Range range;
    Scratch x, y;
    load(x.get(), a);
    load(y.get(), b);
    return predicate(x.get(), y.get()) != 0;
}

// The exact value of digits · 10^exponent, rounded once to 64 bits.
int setDecimal(mpfr_ptr x, const detail::DecimalLiteral& literal)
{
    mpz_t numerator;
    mpz_init_set_str(numerator, literal.digits.c_str(), 10);
    if (literal.negative)
        mpz_neg(numerator, numerator);
    int ternary = 0;
    if (literal.exponent >= 0) {
        mpz_t power;
        mpz_init(power);
        mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(literal.exponent));
        mpz_mul(numerator, numerator, power);
        ternary = mpfr_set_z(x, numerator, MPFR_RNDN);
        mpz_clear(power);
    } else {
        mpq_t quotient;
        mpq_init(quotient);
        mpz_set(mpq_numref(quotient), numerator);
        mpz_ui_pow_ui(mpq_denref(quotient), 10, static_cast<unsigned long>(-literal.exponent));
        mpq_canonicalize(quotient);
        ternary = mpfr_set_q(x, quotient, MPFR_RNDN);
        mpq_clear(quotient);
    }
    mpz_clear(numerator);
    return ternary;
}

}  // namespace

// Both are exact.
MpfrExtended::MpfrExtended(double v)
{
    X87Range range;
    Scratch x;
    mpfr_set_d(x.get(), v, MPFR_RNDN);
    const Encoding encoding = store(x.get());
    significand_ = encoding.significand;
    signExponent_ = encoding.signExponent;
}

// Every 32-bit integer is a double exactly.
MpfrExtended::MpfrExtended(std::int32_t v) : MpfrExtended(static_cast<double>(v)) {}

MpfrExtended MpfrExtended::nearestToDecimal(const char* decimal)
{
    const auto literal = detail::parseDecimalLiteral(decimal);
    if (!literal)
        throw std::invalid_argument(std::string("not a decimal literal: ") + decimal);
    X87Range range;
    Scratch x;
    const int sign = literal->negative ? -1 : 1;
    const auto decades = literal->exponent + static_cast<std::int64_t>(literal->digits.size());
    Encoding encoding;
    if (literal->digits.empty() || decades < -kDecadeLimit) {
        mpfr_set_zero(x.get(), sign);
        encoding = store(x.get());
    } else if (decades > kDecadeLimit) {
        mpfr_set_inf(x.get(), sign);
        encoding = store(x.get());
    } else {
        encoding = finish(x.get(), setDecimal(x.get(), *literal));
    }
    return MpfrExtended(encoding.significand, encoding.signExponent);
}

MpfrExtended MpfrExtended::fromBytes(const ExtendedBytes& bytes)
{
    X87Range range;
    Scratch x;
    load(x.get(), unpack(bytes));
    const Encoding canonical = store(x.get());
    return MpfrExtended(canonical.significand, canonical.signExponent);
}

ExtendedBytes MpfrExtended::toBytes() const
{
    return pack({significand_, signExponent_});
}

MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b)
{
    const Encoding result = apply(mpfr_add, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
    return MpfrExtended(result.significand, result.signExponent);
}

MpfrExtended operator-(const MpfrExtended& a, const MpfrExtended& b)
{
    const Encoding result = apply(mpfr_sub, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
    return MpfrExtended(result.significand, result.signExponent);
}

MpfrExtended operator*(const MpfrExtended& a, const MpfrExtended& b)
{
    const Encoding result = apply(mpfr_mul, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
    return MpfrExtended(result.significand, result.signExponent);
}

MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b)
{
    const Encoding result = apply(mpfr_div, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
    return MpfrExtended(result.significand, result.signExponent);
}

MpfrExtended MpfrExtended::operator-() const
{
    MpfrExtended result = *this;
    const bool isNaN = (signExponent_ & kExponentMask) == kExponentMask && significand_ != kIntegerBit;
    if (!isNaN)
        result.signExponent_ ^= kSignBit;
    return result;
}

bool operator<(const MpfrExtended& a, const MpfrExtended& b)
{
    return holds(mpfr_less_p, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
}

bool operator==(const MpfrExtended& a, const MpfrExtended& b)
{
    return holds(mpfr_equal_p, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
}

double MpfrExtended::toDouble() const
{
    X87Range range;
    Scratch x;
    load(x.get(), {significand_, signExponent_});
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

std::int32_t MpfrExtended::roundToInt32() const
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    X87Range range;
    Scratch x;
    load(x.get(), {significand_, signExponent_});
    if (mpfr_nan_p(x.get()) || mpfr_cmp_si(x.get(), kMin) <= 0)
        return kMin;
    if (mpfr_cmp_si(x.get(), kMax) >= 0)
        return kMax;
    return static_cast<std::int32_t>(mpfr_get_si(x.get(), MPFR_RNDN));
}

}  // namespace platform
