// SPDX-License-Identifier: MIT
#include "platform/core/Extended.h"

#if LDBL_MANT_DIG == 64

#include "platform/core/DecimalLiteral.h"

#include <cfenv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <string>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace platform {

namespace {

#if defined(__i386__) || defined(__x86_64__)
// Every x87 operation rounds to the precision and in the direction the control
// word says, and a program inherits that word from whatever started it (a
// preloaded library, a parent that changed it). So before any static
// initialiser or main computes anything, the word is set to what the exact
// arithmetic needs: 64-bit significands, to nearest, every exception masked.
// It lives in this file because every user of the x87 arithmetic links it.
// Without it, X87PrecisionE2ETest.ManualWalkIsExactWhateverPrecisionTheProgramInherits
// (the program started with a 53-bit word) fails. A property of the x87 and of
// how processes start, so no toolkit version bounds it.
__attribute__((constructor(101))) void useExactX87Arithmetic()
{
    std::fesetround(FE_TONEAREST);
    const fpu_control_t exact = _FPU_DEFAULT;
    _FPU_SETCW(exact);
}
#endif

// The "C" locale, so that a point is the decimal point whatever LC_NUMERIC says.
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

}  // namespace

X87Extended X87Extended::nearestToDecimal(const char* decimal)
{
    if (!detail::parseDecimalLiteral(decimal))
        throw std::invalid_argument(std::string("not a decimal literal: ") + decimal);
    return X87Extended(strtold_l(decimal, nullptr, classicLocale()));
}

std::int32_t X87Extended::roundToInt32() const
{
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    if (std::isnan(value_))
        return kMin;
    if (value_ >= static_cast<long double>(kMax))
        return kMax;
    if (value_ <= static_cast<long double>(kMin))
        return kMin;
    // Both steps are exact here, whatever the current rounding mode.
    const long double floor = std::floor(value_);
    const long double fraction = value_ - floor;
    auto result = static_cast<std::int64_t>(floor);
    if (fraction > 0.5L || (fraction == 0.5L && (result & 1) != 0))
        ++result;
    return static_cast<std::int32_t>(result);
}

}  // namespace platform

#endif
