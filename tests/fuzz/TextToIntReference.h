// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// A second reading of the text-to-integer rules, written from the rules
// alone, to hold the program's conversion against.
namespace reference {

// The value a text converts to, or nothing when it is no valid integer.
inline std::optional<std::int32_t> ParseInt(const QString& text)
{
    constexpr std::uint64_t kMaxPositive = 2147483647u;
    constexpr std::uint64_t kMaxNegative = 2147483648u;
    constexpr std::uint64_t kMaxPattern = 0xFFFFFFFFu;
    constexpr int kDecimalBase = 10;
    constexpr int kHexBase = 16;

    const qsizetype size = text.size();
    qsizetype at = 0;
    const auto peek = [&](qsizetype offset) -> char16_t {
        return at + offset < size ? text.at(at + offset).unicode() : u'\0';
    };

    while (peek(0) == u' ')
        ++at;

    bool negative = false;
    if (peek(0) == u'+' || peek(0) == u'-') {
        negative = peek(0) == u'-';
        ++at;
    }

    int base = kDecimalBase;
    if (peek(0) == u'$' || peek(0) == u'x' || peek(0) == u'X') {
        base = kHexBase;
        at += 1;
    } else if (peek(0) == u'0' && (peek(1) == u'x' || peek(1) == u'X')) {
        base = kHexBase;
        at += 2;
    }

    if (at == size)
        return std::nullopt;

    std::uint64_t magnitude = 0;
    const std::uint64_t limit = base == kHexBase ? kMaxPattern : negative ? kMaxNegative : kMaxPositive;
    for (; at < size; ++at) {
        const char16_t c = text.at(at).unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == kHexBase && c >= u'a' && c <= u'f')
            digit = c - u'a' + kDecimalBase;
        else if (base == kHexBase && c >= u'A' && c <= u'F')
            digit = c - u'A' + kDecimalBase;
        if (digit < 0)
            return std::nullopt;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit)
            return std::nullopt;
    }

    // Two's complement by hand: the pattern's negation wraps, and the decimal
    // range is that of the result, so both fit in 32 bits here.
    std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
    if (negative)
        bits = ~bits + 1u;
    return static_cast<std::int32_t>(bits);
}

// The message of the conversion error for `text`.
inline QString NotAnIntegerMessage(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1String("' is not a valid integer value");
}

}  // namespace reference
