// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::detail {

// A decimal literal taken apart: the value is (-1)^negative · digits · 10^exponent.
struct DecimalLiteral {
    bool negative = false;
    std::string digits;         // ASCII digits, leading zeros removed; empty for zero
    std::int64_t exponent = 0;
};

// Accepts an optional sign, digits with at most one point (at least one digit
// in all), and an optional "e"/"E" with an optional sign and digits. Nothing
// may precede or follow.
inline std::optional<DecimalLiteral> parseDecimalLiteral(const char* text)
{
    // Beyond this the value is infinite or zero in any format we use.
    constexpr std::int64_t kExponentLimit = 1'000'000'000;

    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    DecimalLiteral result;
    const char* p = text;
    if (*p == '+' || *p == '-') {
        result.negative = *p == '-';
        ++p;
    }
    bool anyDigit = false;
    bool seenPoint = false;
    std::int64_t fractionDigits = 0;
    for (;; ++p) {
        if (isDigit(*p)) {
            anyDigit = true;
            if (!result.digits.empty() || *p != '0')
                result.digits.push_back(*p);
            if (seenPoint)
                ++fractionDigits;
        } else if (*p == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    std::int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        ++p;
        bool negativeExponent = false;
        if (*p == '+' || *p == '-') {
            negativeExponent = *p == '-';
            ++p;
        }
        if (!isDigit(*p))
            return std::nullopt;
        for (; isDigit(*p); ++p) {
            if (exponent < kExponentLimit)
                exponent = exponent * 10 + (*p - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    if (*p != '\0')
        return std::nullopt;
    result.exponent = exponent - fractionDigits;
    return result;
}

}  // namespace platform::detail
