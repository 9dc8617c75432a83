// SPDX-License-Identifier: MIT
#include "platform/core/Conversions.h"

#include "platform/core/Exceptions.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

namespace {

// A double gives back any decimal of up to 15 significant digits unchanged, so 0.1 + 0.2 shows as
// 0.3 and not with its binary rounding error.
constexpr int kSignificantDigits = 15;
// Fixed notation for decimal exponents in [kMinFixedExponent, kSignificantDigits).
constexpr int kMinFixedExponent = -4;

// Bounds on the magnitude of a decimal number. The negative one is larger by one because int32
// reaches down to -2147483648.
constexpr std::uint32_t kMaxPositive = 2147483647u;
constexpr std::uint32_t kMaxNegative = 2147483648u;
constexpr int kMaxHexDigits = 8;

// Gives -1 for anything that is no hex digit, which TextToInt tests for.
int hexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

// The span starts at 1 to step over the opening apostrophe, so it covers exactly the rejected text
// within the message.
EConvertError notAnInteger(const QString& text)
{
    return EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text), TextSpan{1, text.size()});
}

}  // namespace

QString RealToText(double value, QChar decimalSeparator)
{
    // NaN and the infinities must leave before the digits are taken apart: to_chars writes them
    // without the 'e' searched for below.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Neither zero is ever shown with a sign.
    if (value == 0)
        return QStringLiteral("0");

    // "d.dddddddddddddde±x": the digits rounded to 15, and the exponent after
    // that rounding, independent of the C locale.
    char buffer[32];
    // The precision counts digits after the point, hence one less than 15. The longest output,
    // such as "4.94065645841247e-324", takes 21 characters and fits the buffer.
    const std::to_chars_result written = std::to_chars(std::begin(buffer), std::end(buffer), std::fabs(value),
                                                       std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const auto ePosition = scientific.find('e');
    std::string digits;
    for (char c : scientific.substr(0, ePosition)) {
        if (c != '.')
            digits.push_back(c);
    }
    // 1500 arrives as "1.50000000000000e+03" and leaves the digits "15" with exponent 3.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int exponent = std::atoi(std::string(scientific.substr(ePosition + 1)).c_str());
    const int digitCount = static_cast<int>(digits.size());

    QString text;
    if (value < 0)
        text += u'-';
    // The exponent is the one after rounding, so 999999999999999.9 counts as 1E15 and takes the
    // exponent form.
    if (exponent >= kMinFixedExponent && exponent < kSignificantDigits) {
        if (exponent < 0) {
            text += u'0';
            text += decimalSeparator;
            // 0.00015 has digits "15" and exponent -4, so three zeros follow the separator.
            text += QString(-exponent - 1, u'0');
            text += QLatin1StringView(digits.data(), digitCount);
        } else {
            const int integerDigits = exponent + 1;
            text += QLatin1StringView(digits.data(), std::min(digitCount, integerDigits));
            if (digitCount > integerDigits) {
                text += decimalSeparator;
                text += QLatin1StringView(digits.data() + integerDigits, digitCount - integerDigits);
            } else {
                // Puts back the integer zeros dropped above: "15" with four integer digits becomes
                // "1500".
                text += QString(integerDigits - digitCount, u'0');
            }
        }
    } else {
        text += QLatin1Char(digits[0]);
        if (digitCount > 1) {
            text += decimalSeparator;
            text += QLatin1StringView(digits.data() + 1, digitCount - 1);
        }
        text += u'E';
        if (exponent < 0)
            text += u'-';
        text += QString::number(std::abs(exponent));
    }
    return text;
}

QString RealToText(double value)
{
    const QString point = QLocale::system().decimalPoint();
    return RealToText(value, point.isEmpty() ? QChar(u'.') : point.front());
}

QString IntToText(std::int32_t value)
{
    return QString::number(value);
}

std::int32_t TextToInt(const QString& text)
{
    const qsizetype length = text.size();
    qsizetype i = 0;
    // Reads past the end give 0, which matches no accepted character, so the look-ahead for "0x"
    // needs no length check.
    const auto at = [&](qsizetype k) { return k < length ? text[k].unicode() : char16_t{0}; };

    while (at(i) == u' ')
        ++i;
    bool negative = false;
    if (at(i) == u'+' || at(i) == u'-') {
        negative = at(i) == u'-';
        ++i;
    }

    std::uint32_t magnitude = 0;
    if (at(i) == u'$' || at(i) == u'x' || at(i) == u'X' ||
        (at(i) == u'0' && (at(i + 1) == u'x' || at(i + 1) == u'X'))) {
        // Only the prefixes that begin with '0' are two characters long. A prefix with no digit
        // after it is refused.
        i += at(i) == u'0' ? 2 : 1;
        if (i >= length)
            throw notAnInteger(text);
        int significantDigits = 0;
        for (; i < length; ++i) {
            const int digit = hexDigitValue(at(i));
            if (digit < 0)
                throw notAnInteger(text);
            // Counting starts at the first non-zero digit: "$0000000001" is accepted, while
            // "$100000000" is refused before the shift could lose its top bits.
            if (magnitude != 0 || digit != 0)
                ++significantDigits;
            if (significantDigits > kMaxHexDigits)
                throw notAnInteger(text);
            magnitude = magnitude << 4 | static_cast<std::uint32_t>(digit);
        }
    } else {
        // Empty text, spaces alone and a lone sign all end here.
        if (i >= length)
            throw notAnInteger(text);
        const std::uint32_t limit = negative ? kMaxNegative : kMaxPositive;
        for (; i < length; ++i) {
            const char16_t c = at(i);
            if (c < u'0' || c > u'9')
                throw notAnInteger(text);
            const auto digit = static_cast<std::uint32_t>(c - u'0');
            // Tests before multiplying, so the magnitude cannot overflow. With limit 2147483647
            // and magnitude 214748364, digit 7 gives 214748364 and passes; digit 8 gives 214748363
            // and throws.
            if (magnitude > (limit - digit) / 10)
                throw notAnInteger(text);
            magnitude = magnitude * 10 + digit;
        }
    }
    // A sign negates a hex bit pattern modulo 2^32.
    const std::uint32_t bits = negative ? 0u - magnitude : magnitude;
    // The conversion keeps the bit pattern, so "$FFFFFFFF" gives -1 and "-2147483648" gives the
    // lowest int32.
    return static_cast<std::int32_t>(bits);
}

}  // namespace platform
