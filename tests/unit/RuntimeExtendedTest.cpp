// SPDX-License-Identifier: MIT
#include "ExtendedTestSupport.h"

#include "platform/core/Extended.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

using platform::ExtendedBytes;
using namespace extended_test;

namespace {

// Holds the extended type to answers written out bit by bit, for arithmetic, conversions,
// comparisons and decimal parsing. The typed suite runs each test once for every path in
// ExtendedPaths, so the same tables bind them all. Operands are stored as encodings, decoded with
// TypeParam::fromBytes, worked on, and encoded again with toBytes. Results are mostly compared
// through describe, which makes a mismatch readable.
constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// These constants must stay above the tables that copy them, because objects in one file are
// initialised in the order of their definition.
const ExtendedBytes kOne = powerOfTwo(0);
const ExtendedBytes kPositiveZero = bits(false, 0, 0);
const ExtendedBytes kNegativeZero = bits(true, 0, 0);
const ExtendedBytes kSmallestSubnormal = bits(false, 0, 1);
// All bits below the integer bit are set, so adding kSmallestSubnormal gives exactly
// kSmallestNormal.
const ExtendedBytes kLargestSubnormal = bits(false, 0, kAllOnes >> 1);
const ExtendedBytes kSmallestNormal = bits(false, 1, kIntegerBit);
const ExtendedBytes kLargest = bits(false, kMaxField - 1, kAllOnes);
// The integer bit belongs to the encoding of infinity; without it the bytes are a pseudo-infinity,
// which reads as NaN.
const ExtendedBytes kInfinite = bits(false, kMaxField, kIntegerBit);
const ExtendedBytes kNegativeInfinite = bits(true, kMaxField, kIntegerBit);

// Both arithmetic paths must give these answers; on an x87 machine both run.
template <class T>
class ExtendedKnownAnswers : public testing::Test {};

#if LDBL_MANT_DIG == 64
using ExtendedPaths = testing::Types<platform::MpfrExtended, platform::X87Extended>;
#else
using ExtendedPaths = testing::Types<platform::MpfrExtended>;
#endif

// GoogleTest calls GetName for each type in the list and puts the result into the test names,
// where a bare index would stand otherwise.
class PathNames {
public:
    template <class T>
    static std::string GetName(int)
    {
        // Everything but MpfrExtended is called X87, so a third path would need a name of its own
        // here.
        return std::is_same_v<T, platform::MpfrExtended> ? "Mpfr" : "X87";
    }
};

TYPED_TEST_SUITE(ExtendedKnownAnswers, ExtendedPaths, PathNames);

enum class Operation { Add, Subtract, Multiply, Divide };

// Works on one path at a time, with the operators of T; the expected result comes from the table.
template <class T>
T apply(Operation operation, const T& a, const T& b)
{
    switch (operation) {
    case Operation::Add: return a + b;
    case Operation::Subtract: return a - b;
    case Operation::Multiply: return a * b;
    case Operation::Divide: return a / b;
    }
    // Not reached for the four enumerators; it gives the function a result after the switch.
    return a;
}

// Operands and result are encodings instead of values of T, so one table serves all paths.
struct ArithmeticCase {
    const char* name;
    ExtendedBytes a;
    Operation operation;
    ExtendedBytes b;
    ExtendedBytes result;
};

// The last bit of a significand at 1 is worth 2^-63, so adding 2^-64 is a tie: 1 stays, being
// even, while 1 + 2^-63 moves up to 1 + 2^-62. One third repeats binary 10 without end, and the
// part cut off is more than half a unit, so its last hex digit is B. The largest value has a last
// bit worth 2^16320, so adding 2^16319 is a tie that rounds up to infinity. Every NaN result has
// the one canonical encoding.
const ArithmeticCase kArithmeticCases[] = {
    {"one third", kOne, Operation::Divide, bits(false, kBias + 1, 0xC000'0000'0000'0000),
     bits(false, kBias - 2, 0xAAAA'AAAA'AAAA'AAAB)},
    {"x - x is +0", bits(true, kBias + 3, 0xDEAD'BEEF'0000'0001), Operation::Subtract,
     bits(true, kBias + 3, 0xDEAD'BEEF'0000'0001), kPositiveZero},
    {"-0 + +0 is +0", kNegativeZero, Operation::Add, kPositiveZero, kPositiveZero},
    {"-0 + -0 is -0", kNegativeZero, Operation::Add, kNegativeZero, kNegativeZero},
    {"-0 - +0 is -0", kNegativeZero, Operation::Subtract, kPositiveZero, kNegativeZero},
    {"-0 times a positive is -0", kNegativeZero, Operation::Multiply, powerOfTwo(2), kNegativeZero},
    {"a tie at one rounds down to even", kOne, Operation::Add, powerOfTwo(-64), kOne},
    {"a tie above an odd significand rounds up", bits(false, kBias, kIntegerBit | 1), Operation::Add,
     powerOfTwo(-64), bits(false, kBias, kIntegerBit | 2)},
    {"just above a tie rounds up", kOne, Operation::Add, bits(false, kBias - 64, kIntegerBit | 1),
     bits(false, kBias, kIntegerBit | 1)},
    {"a product is rounded once", bits(false, kBias, kAllOnes), Operation::Multiply, bits(false, kBias, kAllOnes),
     bits(false, kBias + 1, kAllOnes - 1)},
    {"half the smallest subnormal ties to zero", kSmallestSubnormal, Operation::Multiply, powerOfTwo(-1),
     kPositiveZero},
    {"negative underflow keeps its sign", kSmallestSubnormal, Operation::Multiply, powerOfTwo(-1, true),
     kNegativeZero},
    {"one and a half smallest subnormals round to even", kSmallestSubnormal, Operation::Multiply,
     bits(false, kBias, 0xC000'0000'0000'0000), bits(false, 0, 2)},
    {"subnormals add exactly", kLargestSubnormal, Operation::Add, kSmallestSubnormal, kSmallestNormal},
    {"the smallest normal halved", kSmallestNormal, Operation::Divide, powerOfTwo(1),
     bits(false, 0, 0x4000'0000'0000'0000)},
    {"a product deep in the subnormals rounds once", bits(false, kBias - 8200, kAllOnes), Operation::Multiply,
     powerOfTwo(-8244), bits(false, 0, 4)},
    {"subnormal minus subnormal", bits(false, 0, 3), Operation::Subtract, bits(false, 0, 1), bits(false, 0, 2)},
    {"overflow to infinity", kLargest, Operation::Multiply, powerOfTwo(1), kInfinite},
    {"a tie above the largest overflows", kLargest, Operation::Add, powerOfTwo(16319), kInfinite},
    {"below the tie stays the largest", kLargest, Operation::Add, bits(false, kBias + 16318, kAllOnes), kLargest},
    {"negative overflow", kLargest, Operation::Multiply, powerOfTwo(1, true), kNegativeInfinite},
    {"one over +0", kOne, Operation::Divide, kPositiveZero, kInfinite},
    {"one over -0", kOne, Operation::Divide, kNegativeZero, kNegativeInfinite},
    {"0 / 0 is NaN", kPositiveZero, Operation::Divide, kPositiveZero, kCanonicalNaN},
    {"inf - inf is NaN", kInfinite, Operation::Subtract, kInfinite, kCanonicalNaN},
    {"0 times inf is NaN", kNegativeZero, Operation::Multiply, kInfinite, kCanonicalNaN},
    {"NaN goes through", kCanonicalNaN, Operation::Add, kOne, kCanonicalNaN},
    {"a NaN's sign and payload are not kept", bits(true, kMaxField, 0xC000'0000'1234'5678), Operation::Multiply,
     kOne, kCanonicalNaN},
};

TYPED_TEST(ExtendedKnownAnswers, Arithmetic)
{
    for (const ArithmeticCase& row : kArithmeticCases) {
        SCOPED_TRACE(row.name);
        // Only the row's operation rounds; decoding and encoding keep the operands' values.
        const TypeParam result = apply(row.operation, TypeParam::fromBytes(row.a), TypeParam::fromBytes(row.b));
        EXPECT_EQ(describe(result.toBytes()), describe(row.result));
    }
}

TYPED_TEST(ExtendedKnownAnswers, Negation)
{
    // Negating +0 has to give -0, so negation cannot be done as 0 - x, which gives +0.
    EXPECT_EQ(describe((-TypeParam()).toBytes()), describe(kNegativeZero));
    EXPECT_EQ(describe((-TypeParam(1)).toBytes()), describe(powerOfTwo(0, true)));
    // A NaN keeps its canonical encoding, sign included.
    EXPECT_EQ(describe((-TypeParam::fromBytes(kCanonicalNaN)).toBytes()), describe(kCanonicalNaN));
}

TYPED_TEST(ExtendedKnownAnswers, ExactConstruction)
{
    // The values are built and encoded while the table is filled, so rows with different argument
    // types can share one loop.
    struct Row {
        const char* name;
        ExtendedBytes actual;
        ExtendedBytes expected;
    };
    // Each double and int32 fits into 64 significand bits, so nothing is rounded. The double
    // nearest 0.1 keeps its 53 bits and ends in zeros, D000, unlike the nearest extended value,
    // which ends in CCCD. The smallest subnormal double, 2^-1074, is far above the extended type's
    // own subnormals.
    const Row rows[] = {
        {"default is +0", TypeParam().toBytes(), kPositiveZero},
        {"the double nearest 0.1", TypeParam(0.1).toBytes(), bits(false, kBias - 4, 0xCCCC'CCCC'CCCC'D000)},
        {"negative zero", TypeParam(-0.0).toBytes(), kNegativeZero},
        {"smallest subnormal double is normal here", TypeParam(std::numeric_limits<double>::denorm_min()).toBytes(),
         powerOfTwo(-1074)},
        {"largest double", TypeParam(DBL_MAX).toBytes(), bits(false, kBias + 1023, 0xFFFF'FFFF'FFFF'F800)},
        {"infinity", TypeParam(-kInfinity).toBytes(), kNegativeInfinite},
        {"NaN", TypeParam(std::numeric_limits<double>::quiet_NaN()).toBytes(), kCanonicalNaN},
        {"smallest int32", TypeParam(kInt32Min).toBytes(), powerOfTwo(31, true)},
        {"largest int32", TypeParam(kInt32Max).toBytes(), bits(false, kBias + 30, 0xFFFF'FFFE'0000'0000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(row.actual), describe(row.expected));
    }
}

// Encodings the x87 accepts besides the canonical ones.
TYPED_TEST(ExtendedKnownAnswers, FromBytesReadsOddEncodingsLikeTheX87)
{
    struct Row {
        const char* name;
        ExtendedBytes input;
        ExtendedBytes canonical;
    };
    // Field 0 and field 1 stand for the same exponent, so a pseudo-denormal has a proper value and
    // is written back with field 1. A nonzero field without the integer bit has no such reading
    // and becomes NaN.
    const Row rows[] = {
        {"pseudo-denormal", bits(true, 0, kIntegerBit | 5), bits(true, 1, kIntegerBit | 5)},
        {"unnormal", bits(false, kBias, 0x4000'0000'0000'0000), kCanonicalNaN},
        {"pseudo-infinity", bits(false, kMaxField, 0), kCanonicalNaN},
        {"signalling NaN", bits(false, kMaxField, kIntegerBit | 1), kCanonicalNaN},
        {"negative quiet NaN", bits(true, kMaxField, 0xC000'0000'0000'0000), kCanonicalNaN},
        {"subnormal stays", kLargestSubnormal, kLargestSubnormal},
        {"largest stays", kLargest, kLargest},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(TypeParam::fromBytes(row.input).toBytes()), describe(row.canonical));
    }
    // Checks the value as well as the encoding: with only the integer bit set, it equals the
    // smallest normal.
    const TypeParam pseudoDenormal = TypeParam::fromBytes(bits(false, 0, kIntegerBit));
    EXPECT_TRUE(pseudoDenormal == TypeParam::fromBytes(kSmallestNormal));
}

TYPED_TEST(ExtendedKnownAnswers, ToDoubleRoundsOnce)
{
    struct Row {
        const char* name;
        ExtendedBytes input;
        double expected;
    };
    // The low 11 bits are lost, so 0x400 is a tie. Subnormal doubles have fewer bits and must be
    // rounded straight to them. The row above 2^-1075 shows why: rounding to 53 bits first would
    // drop its last bit, leave an exact tie, and give 0 instead of 2^-1074.
    const Row rows[] = {
        {"a tie at one rounds to even", bits(false, kBias, 0x8000'0000'0000'0400), 1.0},
        {"a tie above an odd double rounds up", bits(false, kBias, 0x8000'0000'0000'0C00), 1.0 + 0x1p-51},
        {"just above a tie", bits(false, kBias, 0x8000'0000'0000'0401), 1.0 + 0x1p-52},
        {"just below a tie", bits(true, kBias, 0x8000'0000'0000'03FF), -1.0},
        {"a tie above the largest double overflows", bits(false, kBias + 1023, 0xFFFF'FFFF'FFFF'FC00), kInfinity},
        {"below that tie", bits(false, kBias + 1023, 0xFFFF'FFFF'FFFF'FBFF), DBL_MAX},
        {"half the smallest subnormal double ties to zero", powerOfTwo(-1075), 0.0},
        {"above that tie", bits(false, kBias - 1075, kIntegerBit | 1), 0x1p-1074},
        {"three halves of it round to even", bits(false, kBias - 1074, 0xC000'0000'0000'0000), 0x1p-1073},
        {"a subnormal double rounds at its own precision", bits(false, kBias - 1030, 0xFFFF'FFFF'FFFF'FFFF),
         0x1p-1029},
        {"an extended subnormal is -0", bits(true, 0, 12345), -0.0},
        {"NaN", kCanonicalNaN, std::numeric_limits<double>::quiet_NaN()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Compared as bits, which tells -0 from +0 and lets the NaN row match.
        EXPECT_EQ(doubleBits(TypeParam::fromBytes(row.input).toDouble()), doubleBits(row.expected));
    }
}

TYPED_TEST(ExtendedKnownAnswers, RoundToInt32TiesToEvenAndSaturates)
{
    struct Row {
        const char* name;
        ExtendedBytes input;
        std::int32_t expected;
    };
    // Encodes the double so that all rows have the same form; the conversion is exact.
    const auto of = [](double v) { return TypeParam(v).toBytes(); };
    // Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Range is judged after
    // rounding: 2147483647.5 ties to 2147483648 and is cut to the largest int32, while
    // -2147483648.5 ties to -2147483648, which still fits. A NaN gives the smallest int32.
    const Row rows[] = {
        {"+0.5", of(0.5), 0},
        {"-0.5", of(-0.5), 0},
        {"1.5", of(1.5), 2},
        {"2.5", of(2.5), 2},
        {"-2.5", of(-2.5), -2},
        {"3.5", of(3.5), 4},
        {"just below one half", bits(false, kBias - 2, kAllOnes), 0},
        {"just above one half", bits(true, kBias - 1, kIntegerBit | 1), -1},
        {"-0", kNegativeZero, 0},
        {"subnormal", kLargestSubnormal, 0},
        {"2147483646.5", of(2147483646.5), 2147483646},
        {"2147483647.5 rounds beyond and saturates", of(2147483647.5), kInt32Max},
        {"-2147483647.5", of(-2147483647.5), kInt32Min},
        {"-2147483648.5", of(-2147483648.5), kInt32Min},
        {"just below 2^31 - 1/2", bits(false, kBias + 30, 0xFFFF'FFFE'FFFF'FFFF), kInt32Max},
        {"huge", of(1E300), kInt32Max},
        {"huge negative", of(-1E300), kInt32Min},
        {"infinity", kInfinite, kInt32Max},
        {"negative infinity", kNegativeInfinite, kInt32Min},
        {"NaN", kCanonicalNaN, kInt32Min},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TypeParam::fromBytes(row.input).roundToInt32(), row.expected);
    }
}

TYPED_TEST(ExtendedKnownAnswers, Comparisons)
{
    const TypeParam nan = TypeParam::fromBytes(kCanonicalNaN);
    const TypeParam one(1);
    // The zeros differ in encoding but are equal in value, so comparing bytes would be wrong here.
    EXPECT_TRUE(TypeParam(-0.0) == TypeParam(0.0));
    EXPECT_FALSE(TypeParam(-0.0) < TypeParam(0.0));
    // A NaN is neither equal to nor less than anything, itself included.
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan < one);
    EXPECT_FALSE(one < nan);
    EXPECT_TRUE(TypeParam() < TypeParam::fromBytes(kSmallestSubnormal));
    EXPECT_TRUE(TypeParam::fromBytes(kNegativeInfinite) < -TypeParam::fromBytes(kLargest));
    // The neighbour of 1 differs by 2^-63, which a comparison made in double would lose.
    EXPECT_TRUE(one < TypeParam::fromBytes(bits(false, kBias, kIntegerBit | 1)));
    EXPECT_FALSE(one == TypeParam::fromBytes(bits(false, kBias, kIntegerBit | 1)));
}

TYPED_TEST(ExtendedKnownAnswers, NearestToDecimalOfTheFernsConstants)
{
    for (const char* decimal : kFernDecimals) {
        SCOPED_TRACE(decimal);
        const TypeParam nearest = TypeParam::nearestToDecimal(decimal);
        // Serves as the reference for the decimal's direct rounding to double.
        const double nearestDouble = std::strtod(decimal, nullptr);
        // None of them is a double, and each rounds to its nearest double.
        EXPECT_FALSE(nearest == TypeParam(nearestDouble));
        // Here the decimal is rounded twice, first to extended and then to double. For these
        // constants the result is still the nearest double.
        EXPECT_EQ(nearest.toDouble(), nearestDouble);
    }
    // Where the double nearest to a threshold lies decides the map.
    EXPECT_TRUE(TypeParam(0.86) < TypeParam::nearestToDecimal("0.86"));
    EXPECT_TRUE(TypeParam::nearestToDecimal("0.01") < TypeParam(0.01));
    EXPECT_TRUE(TypeParam::nearestToDecimal("0.93") < TypeParam(0.93));
    // Rounding is symmetric about zero, so the sign may be applied before or after it.
    EXPECT_EQ(describe((-TypeParam::nearestToDecimal("0.04")).toBytes()),
              describe(TypeParam::nearestToDecimal("-0.04").toBytes()));
}

TYPED_TEST(ExtendedKnownAnswers, NearestToDecimalRoundsCorrectly)
{
    struct Row {
        const char* decimal;
        ExtendedBytes expected;
    };
    // Half the smallest subnormal is about 1.8226E-4951, so 1.83E-4951 rounds up to it and
    // 1.8E-4951 down to zero. Exponents too big for 32 bits must still give infinity or a signed
    // zero. Leading zeros do not use up precision: 42 is binary 101010, which gives the top byte
    // A8 and exponent 5.
    const Row rows[] = {
        {"0.1", bits(false, kBias - 4, 0xCCCC'CCCC'CCCC'CCCD)},
        {"1", kOne},
        {"+1.0e0", kOne},
        {"10E-1", kOne},
        {".5", powerOfTwo(-1)},
        {"2.", powerOfTwo(1)},
        {"0", kPositiveZero},
        {"-0.000", kNegativeZero},
        // 1 + 2^-64 and 1 + 3·2^-64 are ties; a digit more leaves the tie.
        {"1.0000000000000000000542101086242752217003726400434970855712890625", kOne},
        {"1.00000000000000000005421010862427522170037264004349708557128906251", bits(false, kBias, kIntegerBit | 1)},
        {"1.0000000000000000001626303258728256651011179201304912567138671875", bits(false, kBias, kIntegerBit | 2)},
        {"1.18973149535723176502E4932", kLargest},
        {"1.2E4932", kInfinite},
        {"-1E5000", kNegativeInfinite},
        {"1E999999999999", kInfinite},
        {"3.6451995318824746E-4951", kSmallestSubnormal},
        {"1.83E-4951", kSmallestSubnormal},
        {"1.8E-4951", kPositiveZero},
        {"-1E-999999999999", kNegativeZero},
        {"00000000000000000000000000000000000000000042", bits(false, kBias + 5, 0xA800'0000'0000'0000)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.decimal);
        EXPECT_EQ(describe(TypeParam::nearestToDecimal(row.decimal).toBytes()), describe(row.expected));
    }
}

TYPED_TEST(ExtendedKnownAnswers, NearestToDecimalRejectsOtherTexts)
{
    // The text must be one complete decimal number. Several of these, such as a leading space,
    // hex, inf and nan, are accepted by strtod, and others, such as 1e or a trailing space, are
    // accepted in part, so the whole text has to be checked.
    for (const char* text :
         {"", "-", ".", "e5", "1e", "1e+", " 1", "1 ", "1,5", "1.2.3", "0x10", "inf", "nan", "--1"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(TypeParam::nearestToDecimal(text), std::invalid_argument);
    }
}

}  // namespace
