// SPDX-License-Identifier: MIT
#include "platform/core/Extended.h"

#include "platform/core/DecimalLiteral.h"
#include "platform/core/MpfrEncoding.h"

#include <limits>
#include <stdexcept>
#include <string>

namespace platform {

using namespace mpfr_detail;

namespace {

// Finishes a correctly rounded result in the x87 range: rounds it again, once,
// where it is subnormal.
Encoding finish(mpfr_ptr result, int ternary)
{
    // The ternary value says which way the first rounding went, so the second one gives what a
    // single rounding of the exact result would. It relies on the exponent range still being the
    // x87's, so callers keep an X87Range alive.
    mpfr_subnormalize(result, ternary, MPFR_RNDN);
    return store(result);
}

using BinaryOperation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

// Common path of the four arithmetic operators. The range is set before the operands are loaded
// and lasts until the result is stored; the operation rounds to the 64 bits of the result's
// Scratch.
Encoding apply(BinaryOperation operation, const Encoding& a, const Encoding& b)
{
    X87Range range;
    Scratch x, y, result;
    load(x.get(), a);
    load(y.get(), b);
    return finish(result.get(), operation(result.get(), x.get(), y.get(), MPFR_RNDN));
}

using Predicate = int (*)(mpfr_srcptr, mpfr_srcptr);

// MPFR's predicates give 0 when either operand is a NaN, so such a comparison is false.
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
    // Needs at least one digit, since GMP cannot parse an empty string; nearestToDecimal handles
    // zero beforehand.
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
        // A negative exponent becomes an exact fraction, so only the final conversion rounds:
        // "0.85" is 85/100, reduced to 17/20. GMP expects fractions in lowest terms, hence the
        // canonicalize step.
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
    // A double's 53 bits and its whole exponent range fit the format, so nothing is rounded and
    // finish is not needed.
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
    // A non-zero value lies below 10^decades and at or above a tenth of that; "0.85" has -2 + 2 =
    // 0 decades. The limit on it also bounds the powers of ten that setDecimal forms.
    const auto decades = literal->exponent + static_cast<std::int64_t>(literal->digits.size());
    Encoding encoding;
    // The test for no digits must come first: "0E9999" has 9999 decades and would otherwise become
    // infinite. The sign is kept, so "-0" gives a negative zero.
    if (literal->digits.empty() || decades < -kDecadeLimit) {
        mpfr_set_zero(x.get(), sign);
        encoding = store(x.get());
    } else if (decades > kDecadeLimit) {
        mpfr_set_inf(x.get(), sign);
        encoding = store(x.get());
    } else {
        // setDecimal fills x while the arguments are evaluated, so finish already sees the rounded
        // value.
        encoding = finish(x.get(), setDecimal(x.get(), *literal));
    }
    return MpfrExtended(encoding.significand, encoding.signExponent);
}

MpfrExtended operator+(const MpfrExtended& a, const MpfrExtended& b)
{
    const Encoding result = apply(mpfr_add, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
    return MpfrExtended(result.significand, result.signExponent);
}

// Infinities of the same sign subtract to a NaN, which store writes in its one canonical form.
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

// A non-zero number divided by zero gives an infinity with the sign of the quotient, and zero by
// zero a NaN; neither throws.
MpfrExtended operator/(const MpfrExtended& a, const MpfrExtended& b)
{
    const Encoding result = apply(mpfr_div, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
    return MpfrExtended(result.significand, result.signExponent);
}

// Flips the sign bit directly, without MPFR, so zeros and infinities change sign too.
MpfrExtended MpfrExtended::operator-() const
{
    MpfrExtended result = *this;
    // Infinity shares the top exponent with NaN and is told apart by its significand, the integer
    // bit alone. A NaN stays as it is because its canonical form is positive.
    const bool isNaN = (signExponent_ & kExponentMask) == kExponentMask && significand_ != kIntegerBit;
    if (!isNaN)
        result.signExponent_ ^= kSignBit;
    return result;
}

bool operator<(const MpfrExtended& a, const MpfrExtended& b)
{
    return holds(mpfr_less_p, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
}

// Comparing the stored fields would not do: the two zeros differ in their sign bit yet are equal,
// and a NaN is not equal to itself.
bool operator==(const MpfrExtended& a, const MpfrExtended& b)
{
    return holds(mpfr_equal_p, {a.significand_, a.signExponent_}, {b.significand_, b.signExponent_});
}

double MpfrExtended::toDouble() const
{
    X87Range range;
    Scratch x;
    load(x.get(), {significand_, signExponent_});
    // The only rounding on this path, from 64 bits to the double's precision; a value too large
    // for a double becomes infinite.
    return mpfr_get_d(x.get(), MPFR_RNDN);
}

std::int32_t MpfrExtended::roundToInt32() const
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    X87Range range;
    Scratch x;
    load(x.get(), {significand_, signExponent_});
    // The NaN test comes first because a NaN has no order for mpfr_cmp_si to report.
    if (mpfr_nan_p(x.get()) || mpfr_cmp_si(x.get(), kMin) <= 0)
        return kMin;
    if (mpfr_cmp_si(x.get(), kMax) >= 0)
        return kMax;
    // What is left lies strictly between the limits, so rounding can at most reach one of them:
    // -2147483647.5 goes to the even -2147483648, which still fits.
    return static_cast<std::int32_t>(mpfr_get_si(x.get(), MPFR_RNDN));
}

}  // namespace platform
