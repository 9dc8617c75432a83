// SPDX-License-Identifier: MIT
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"

#include <QLocale>
#include <QString>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

using platform::EConvertError;
using platform::IntToText;
using platform::RealToText;
using platform::TextToInt;

namespace {

// Checks the conversions between numbers and text: RealToText, IntToText and TextToInt. Tables of
// named rows drive most tests, and SCOPED_TRACE puts the row's name into a failure. RealToText is
// also held against C's own formatting on random doubles, and IntToText is read back through
// TextToInt. Rejected texts go through conversionMessage, which turns the exception into a string
// that can be compared.
struct RealCase {
    const char* name;
    double value;
    const char* text;  // with a full stop as separator
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Fixed notation covers decimal exponents -4 to 14, and anything outside is scientific. The
// exponent counts after rounding to 15 digits: 9.999999999999999E-5 becomes 0.0001 and stays
// fixed, while 999999999999999.9 becomes 1E15. Exponents carry no plus sign and no leading zeros,
// and negative zero loses its sign.
const RealCase kRealCases[] = {
    {"a sum that is not exactly 0.3", 0.1 + 0.2, "0.3"},
    {"two thirds rounded to 15 digits", 2.0 / 3.0, "0.666666666666667"},
    {"negative two thirds", -2.0 / 3.0, "-0.666666666666667"},
    {"integer", 42.0, "42"},
    {"negative half", -0.5, "-0.5"},
    {"coordinate", 2.73, "2.73"},
    {"short fraction", 0.08, "0.08"},
    {"mixed", 123456.789, "123456.789"},
    {"smallest fixed exponent", 0.0001, "0.0001"},
    {"first scientific below", 0.00001, "1E-5"},
    {"scientific with digits", 4.42615029219009E-5, "4.42615029219009E-5"},
    {"scientific small", 1.5E-7, "1.5E-7"},
    {"negative scientific", -1.5E-7, "-1.5E-7"},
    {"rounds up into the fixed range", 9.999999999999999E-5, "0.0001"},
    {"largest fixed exponent", 1E14, "100000000000000"},
    {"fifteen nines", 999999999999999.0, "999999999999999"},
    {"first scientific above", 1E15, "1E15"},
    {"rounds up out of the fixed range", 999999999999999.9, "1E15"},
    {"sixteen digits rounded", 1234567890123456.123, "1.23456789012346E15"},
    {"large", 1E20, "1E20"},
    {"three-digit exponent", -1E100, "-1E100"},
    {"rounding carries into a new digit", 9.999999999999999, "10"},
    {"largest double", std::numeric_limits<double>::max(), "1.79769313486232E308"},
    {"smallest subnormal double", std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    {"positive zero", 0.0, "0"},
    {"negative zero", -0.0, "0"},
    {"not a number", std::numeric_limits<double>::quiet_NaN(), "NAN"},
    {"infinity", kInfinity, "INF"},
    {"negative infinity", -kInfinity, "-INF"},
};

TEST(RealToText, GeneralFormatWithFifteenDigits)
{
    for (const RealCase& row : kRealCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(RealToText(row.value, u'.').toStdString(), row.text);
    }
}

TEST(RealToText, UsesTheGivenSeparator)
{
    for (const RealCase& row : kRealCases) {
        SCOPED_TRACE(row.name);
        // Rows without a full stop, such as 1E15 or INF, stay as they are, so the separator may
        // not show up in them.
        const QString expected = QString::fromLatin1(row.text).replace(u'.', u',');
        EXPECT_EQ(RealToText(row.value, u','), expected);
    }
}

// The text names the same decimal as C's "%.15G" (this process keeps the C
// locale), for doubles of every magnitude.
TEST(RealToText, SameDecimalAsCsGeneralFormat)
{
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    std::mt19937_64 random(15);
    for (int i = 0; i < 100'000; ++i) {
        // Every other one near the fixed notation's range.
        const std::uint64_t bits = random();
        // Even rounds take the random bits as a double of any magnitude. Odd rounds scale a 53-bit
        // integer, which a double holds exactly, by 2^-80 to 2^-1. The results stay below 2^52,
        // about 4.5E15, and so fall on both sides of the limits 1E-4 and 1E15.
        const double value = i % 2 == 0 ? std::bit_cast<double>(bits)
                                        : std::ldexp(static_cast<double>(bits >> 11), static_cast<int>(bits % 80) - 80);
        // Random bits can also form an infinity or a NaN, and a NaN would fail the equality below
        // even against itself.
        if (!std::isfinite(value))
            continue;
        char general[32];
        std::snprintf(general, sizeof general, "%.15G", value);
        const std::string text = RealToText(value, u'.').toStdString();
        // The spellings differ, as in 1E-5 against C's 1E-05, so both texts are parsed back and
        // the numbers compared.
        ASSERT_EQ(std::strtod(text.c_str(), nullptr), std::strtod(general, nullptr)) << text << " vs " << general;
    }
}

TEST(RealToText, DefaultSeparatorIsTheSystemLocales)
{
    const QChar point = QLocale::system().decimalPoint().front();
    // Each of these prints with a fraction, so a wrong separator would be seen.
    for (const double value : {2.73, -1.5E-7, 1234567890123456.123}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(RealToText(value), RealToText(value, point));
    }
}

// Serves both directions: kIntCases gives the text expected for a value, kValidTexts the value
// expected for a text.
struct IntCase {
    const char* name;
    std::int32_t value;
    const char* text;
};

const IntCase kIntCases[] = {
    {"zero", 0, "0"},
    {"positive", 2024, "2024"},
    {"negative", -1, "-1"},
    {"largest", 2147483647, "2147483647"},
    {"smallest", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
};

TEST(IntToText, PlainDecimalAndBack)
{
    for (const IntCase& row : kIntCases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IntToText(row.value).toStdString(), row.text);
        // The round trip includes the smallest value, whose magnitude 2147483648 does not fit a
        // positive int32.
        EXPECT_EQ(TextToInt(IntToText(row.value)), row.value);
    }
}

// The accepted form is spaces, one optional sign, then decimal digits or a hex prefix with hex
// digits. Decimal is checked against the int32 range, but hex is a 32-bit pattern, so $FFFFFFFF is
// -1. A minus then negates with wraparound: -$80000000 stays the smallest value. Leading zeros do
// not count toward the 32 bits.
const IntCase kValidTexts[] = {
    {"decimal", 7, "7"},
    {"leading spaces", 42, "   42"},
    {"plus sign", 17, "+17"},
    {"minus sign", -17, "-17"},
    {"spaces before the sign", -3, "  -3"},
    {"negative zero", 0, "-0"},
    {"leading zeros", 123, "000123"},
    {"largest decimal", 2147483647, "2147483647"},
    {"smallest decimal", std::numeric_limits<std::int32_t>::min(), "-2147483648"},
    {"dollar hex", 255, "$FF"},
    {"lower-case hex digits", 171, "$ab"},
    {"x prefix", 26, "x1A"},
    {"X prefix", 26, "X1a"},
    {"0x prefix", 16, "0x10"},
    {"0X prefix", 16, "0X10"},
    {"hex all ones is -1", -1, "$FFFFFFFF"},
    {"hex sign bit", std::numeric_limits<std::int32_t>::min(), "$80000000"},
    {"hex largest", 2147483647, "$7FFFFFFF"},
    {"hex leading zeros beyond 32 bits", 255, "$0000000000FF"},
    {"negated hex", -16, "-$10"},
    {"negated hex sign bit wraps", std::numeric_limits<std::int32_t>::min(), "-$80000000"},
    {"negated hex all ones", 1, "-$FFFFFFFF"},
    {"plus before hex", 31, "  +0x1f"},
};

TEST(TextToInt, AcceptsDecimalAndHex)
{
    for (const IntCase& row : kValidTexts) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextToInt(QString::fromUtf8(row.text)), row.value);
    }
}

// Returns the message of the EConvertError. When the text is accepted, the placeholder comes back
// and matches no expected message, so the test fails; any other exception passes through.
QString conversionMessage(const QString& text)
{
    try {
        TextToInt(text);
    } catch (const EConvertError& error) {
        return error.message();
    }
    return QStringLiteral("<no error>");
}

struct InvalidCase {
    const char* name;
    const char* text;  // UTF-8
};

// The non-ASCII rows are real digits or spaces in Unicode, yet only ASCII ones count. The last
// literal is split in two because the hex escape would otherwise take the 5 as a further digit.
const InvalidCase kInvalidTexts[] = {
    {"empty", ""},
    {"only a space", " "},
    {"only a sign", "-"},
    {"two signs", "+-5"},
    {"trailing space", "5 "},
    {"space after the sign", "- 5"},
    {"leading tab", "\t5"},
    {"exponent", "1e3"},
    {"fraction", "1.0"},
    {"letters after digits", "12a"},
    {"only a dollar", "$"},
    {"only 0x", "0x"},
    {"only x", "x"},
    {"not a hex digit", "$G"},
    {"sign after the prefix", "$-5"},
    {"0x after a zero", "00x5"},
    {"one above the largest", "2147483648"},
    {"one below the smallest", "-2147483649"},
    {"far out of range", "99999999999999999999"},
    {"more than 32 bits of hex", "$100000000"},
    {"fullwidth digits", "\xEF\xBC\x91\xEF\xBC\x92"},
    {"Arabic-Indic digit", "\xD9\xA3"},
    {"superscript two", "\xC2\xB2"},
    {"no-break space before", "\xC2\xA0" "5"},
};

TEST(TextToInt, RejectsWithTheWholeTextInTheMessage)
{
    for (const InvalidCase& row : kInvalidTexts) {
        SCOPED_TRACE(row.name);
        const QString text = QString::fromUtf8(row.text);
        // The quoted text is the whole input, with its spaces and signs, not just the part that
        // failed.
        EXPECT_EQ(conversionMessage(text), u'\'' + text + QStringLiteral("' is not a valid integer value"));
    }
}

TEST(TextToInt, ExactMessages)
{
    // A null QString is reported like an empty one.
    EXPECT_EQ(conversionMessage(QString()).toStdString(), "'' is not a valid integer value");
    EXPECT_EQ(conversionMessage(QStringLiteral(" 12 ")).toStdString(), "' 12 ' is not a valid integer value");
    // A text that looks like a QString placeholder must come out unchanged.
    EXPECT_EQ(conversionMessage(QStringLiteral("%1")).toStdString(), "'%1' is not a valid integer value");
}

TEST(TextToInt, LongTexts)
{
    // Long enough that a value gathered digit by digit would overflow many times over, unless the
    // range is checked on the way.
    constexpr qsizetype kLength = 100'000;
    EXPECT_EQ(TextToInt(QString(kLength, u'0') + u'7'), 7);
    EXPECT_EQ(TextToInt(QString(kLength, u' ') + u'7'), 7);
    // The zeros after the prefix add no bits, so only the F counts.
    EXPECT_EQ(TextToInt(u'$' + QString(kLength, u'0') + u'F'), 15);

    const QString nines(kLength, u'9');
    EXPECT_EQ(conversionMessage(nines), u'\'' + nines + QStringLiteral("' is not a valid integer value"));
    EXPECT_THROW(TextToInt(QString(kLength, u' ')), EConvertError);
    EXPECT_THROW(TextToInt(u'$' + QString(kLength, u'F')), EConvertError);
    // U+0663 is the Arabic-Indic digit three, here as a long run.
    EXPECT_THROW(TextToInt(QString(kLength, QChar(0x0663))), EConvertError);
}

}  // namespace
