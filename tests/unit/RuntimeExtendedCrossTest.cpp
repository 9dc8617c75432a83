// SPDX-License-Identifier: MIT
#include "ExtendedTestSupport.h"

#include "platform/core/Extended.h"

#include <gtest/gtest.h>

#include <cfloat>

#if LDBL_MANT_DIG == 64

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using platform::ExtendedBytes;
using platform::MpfrExtended;
using platform::X87Extended;
using namespace extended_test;

namespace {

// Runs the same extended-precision work through X87Extended and MpfrExtended and demands identical
// results. Both carries one value on each path, apply computes on each path separately, and
// Agreement compares the outcomes and counts the differences. The operands come from a boundary
// table, a weighted random generator and simulated trajectories; decimal literals are parsed on
// both paths and compared directly. It is compiled only where long double has a 64-bit
// significand.
constexpr int kMaxReportedMismatches = 20;

enum class Operation { Add, Subtract, Multiply, Divide };
constexpr Operation kOperations[] = {Operation::Add, Operation::Subtract, Operation::Multiply, Operation::Divide};
// Indexed by the enumerator's value, so the order must follow Operation: Divide is 3 and finds the
// slash.
constexpr const char* kOperationSigns[] = {"+", "-", "*", "/"};

// One value on both paths.
struct Both {
    X87Extended x87;
    MpfrExtended mpfr;

    // Both members start from the same ten bytes, so a later difference comes from the paths and
    // not from the input.
    static Both fromBytes(const ExtendedBytes& bytes)
    {
        return {X87Extended::fromBytes(bytes), MpfrExtended::fromBytes(bytes)};
    }
    static Both of(double v) { return {X87Extended(v), MpfrExtended(v)}; }
    static Both of(std::int32_t v) { return {X87Extended(v), MpfrExtended(v)}; }
    // Each path parses the text by itself, which puts the parsing under comparison too.
    static Both nearestToDecimal(const char* decimal)
    {
        return {X87Extended::nearestToDecimal(decimal), MpfrExtended::nearestToDecimal(decimal)};
    }
};

// Neither path sees the other's operands or result, so a rounding difference cannot be hidden by a
// shared step.
Both apply(Operation operation, const Both& a, const Both& b)
{
    switch (operation) {
    case Operation::Add: return {a.x87 + b.x87, a.mpfr + b.mpfr};
    case Operation::Subtract: return {a.x87 - b.x87, a.mpfr - b.mpfr};
    case Operation::Multiply: return {a.x87 * b.x87, a.mpfr * b.mpfr};
    case Operation::Divide: return {a.x87 / b.x87, a.mpfr / b.mpfr};
    }
    // Reached only with a value that is no enumerator; each real operation returns inside the
    // switch.
    return a;
}

// Holds the two paths against each other and reports the first differences.
// A context is a callable giving the text that names the case; it is only
// called on a difference.
class Agreement {
public:
    // Same encoding, same double, same integer.
    template <class Context>
    void check(const Both& value, const Context& context)
    {
        const ExtendedBytes x87 = value.x87.toBytes();
        const ExtendedBytes mpfr = value.mpfr.toBytes();
        // Doubles are compared as bits because == would call -0 and +0 equal and a NaN different
        // from itself.
        const std::uint64_t x87Double = doubleBits(value.x87.toDouble());
        const std::uint64_t mpfrDouble = doubleBits(value.mpfr.toDouble());
        const std::int32_t x87Int = value.x87.roundToInt32();
        const std::int32_t mpfrInt = value.mpfr.roundToInt32();
        ++checked_;
        if (x87 == mpfr && x87Double == mpfrDouble && x87Int == mpfrInt)
            return;
        std::ostringstream message;
        // std::hex stays in force on a stream, so std::dec is restored before each integer is
        // written.
        message << context() << ": x87 " << describe(x87) << " double " << std::hex << x87Double << std::dec
                << " int " << x87Int << ", mpfr " << describe(mpfr) << " double " << std::hex << mpfrDouble
                << std::dec << " int " << mpfrInt;
        report(message.str());
    }

    // The context must return a std::string here, since text is appended to it; check only streams
    // it.
    template <class Context>
    void checkOrder(const Both& a, const Both& b, const Context& context)
    {
        ++checked_;
        // Asks for less-than in both directions and for equality. With a NaN all three should be
        // false, and testing one direction only would miss a path that answers true for the other.
        const bool same = (a.x87 < b.x87) == (a.mpfr < b.mpfr) && (b.x87 < a.x87) == (b.mpfr < a.mpfr) &&
                          (a.x87 == b.x87) == (a.mpfr == b.mpfr);
        if (!same)
            report(context() + ": the comparisons differ");
    }

    long checked() const { return checked_; }
    long mismatches() const { return mismatches_; }

private:
    void report(const std::string& message)
    {
        // Each mismatch is counted but only the first 20 are printed. ADD_FAILURE does not stop
        // the test, so the count goes on and the callers decide when to break off.
        if (mismatches_++ < kMaxReportedMismatches)
            ADD_FAILURE() << message;
    }

    long checked_ = 0;
    long mismatches_ = 0;
};

// Every operation and comparison on the pair.
void checkPair(Agreement& agreement, const ExtendedBytes& a, const ExtendedBytes& b)
{
    // Decoded once and used for five checks: one of the order and one for each of the four
    // operations.
    const Both x = Both::fromBytes(a);
    const Both y = Both::fromBytes(b);
    agreement.checkOrder(x, y, [&] { return describe(a) + " <=> " + describe(b); });
    for (const Operation operation : kOperations) {
        agreement.check(apply(operation, x, y), [&] {
            return describe(a) + " " + kOperationSigns[static_cast<int>(operation)] + " " + describe(b);
        });
    }
}

// Returns the positive encodings followed by the same ones with the sign bit flipped. Many are
// chosen for what they do in pairs: 2^8192 squared is 2^16384 and overflows, while 2^-8222 squared
// is 2^-16444 and lands among the subnormals. Others sit on or beside a tie when rounded to double
// or to int32, or are encodings that normal arithmetic does not produce.
std::vector<ExtendedBytes> boundaryValues()
{
    // Goes through the x87 path merely to get the encoding; both paths later read the same bytes.
    const auto ofDouble = [](double v) { return X87Extended(v).toBytes(); };
    std::vector<ExtendedBytes> values = {
        bits(false, 0, 0),
        bits(false, 0, 1),
        bits(false, 0, 2),
        bits(false, 0, 3),
        bits(false, 0, kAllOnes >> 1),
        bits(false, 0, 0x4000'0000'0000'0000),
        bits(false, 1, kIntegerBit),
        bits(false, 1, kAllOnes),
        bits(false, 2, kIntegerBit | 1),
        bits(false, kMaxField - 1, kAllOnes),
        bits(false, kMaxField - 1, kIntegerBit),
        bits(false, kMaxField - 2, kAllOnes),
        bits(false, kMaxField, kIntegerBit),
        kCanonicalNaN,
        powerOfTwo(0),
        bits(false, kBias, kIntegerBit | 1),
        bits(false, kBias, kAllOnes),
        powerOfTwo(-64),
        powerOfTwo(-65),
        bits(false, kBias - 64, kIntegerBit | 1),
        powerOfTwo(8191),
        powerOfTwo(8192),
        bits(false, kBias + 8191, kAllOnes),
        powerOfTwo(-8191),
        powerOfTwo(-8222),
        bits(false, kBias - 8223, 0xC000'0000'0000'0001),
        bits(false, kBias, 0x8000'0000'0000'0400),
        bits(false, kBias, 0x8000'0000'0000'0C00),
        bits(false, kBias, 0x8000'0000'0000'03FF),
        bits(false, kBias + 1023, 0xFFFF'FFFF'FFFF'FC00),
        bits(false, kBias - 1075, kIntegerBit),
        bits(false, kBias - 1074, 0xC000'0000'0000'0000),
        bits(false, 0, kIntegerBit | 7),                        // pseudo-denormal
        bits(false, kBias, 0x4000'0000'0000'0000),              // unnormal
        bits(false, kMaxField, 0),                              // pseudo-infinity
        bits(false, kMaxField, kIntegerBit | 1),                // signalling NaN
        ofDouble(std::numeric_limits<double>::denorm_min()),
        ofDouble(0x1p-1022 - 0x1p-1074),
        ofDouble(DBL_MIN),
        ofDouble(DBL_MAX),
        ofDouble(0.5),
        ofDouble(1.5),
        ofDouble(2.5),
        ofDouble(3.0),
        ofDouble(0.1),
        ofDouble(2147483647.5),
        ofDouble(2147483646.5),
        ofDouble(2147483648.0),
        ofDouble(2147483648.5),
        ofDouble(1E300),
        X87Extended::nearestToDecimal("0.86").toBytes(),
        X87Extended::nearestToDecimal("1.6").toBytes(),
    };
    // Taken before the loop, because push_back makes the vector grow and the loop would otherwise
    // never reach its end.
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i) {
        ExtendedBytes negative = values[i];
        // The bytes are little-endian, so the sign is the top bit of the last one, byte 9.
        negative[9] ^= 0x80;
        values.push_back(negative);
    }
    return values;
}

TEST(ExtendedPathsAgree, OnBoundaryValues)
{
    const auto values = boundaryValues();
    Agreement agreement;
    for (const ExtendedBytes& a : values) {
        agreement.check(Both::fromBytes(a), [&] { return describe(a); });
        // Negation is not among the operations of apply, so it is checked here for each value.
        agreement.check({-X87Extended::fromBytes(a), -MpfrExtended::fromBytes(a)},
                        [&] { return describe(a) + " negated"; });
        // Pairs are taken in both orders, as subtraction and division depend on it. With 52
        // encodings and their negatives that is 104 * 104 = 10,816 pairs.
        for (const ExtendedBytes& b : values)
            checkPair(agreement, a, b);
    }
    EXPECT_EQ(agreement.mismatches(), 0) << "of " << agreement.checked();
}

// Random encodings weighted toward what goes wrong: exponents at the edges
// of the range, significands with few bits (exact ties), and the bit patterns
// next to a tie when rounding to double.
class Operands {
public:
    // The standard fixes the output of mt19937_64, and the draws below use remainders instead of
    // library distributions, whose results may differ between implementations. A seed thus stands
    // for one sequence.
    explicit Operands(std::uint64_t seed) : random_(seed) {}

    // Out of 64 draws, one each gives a zero, an infinity and the NaN, three give values near the
    // int32 range, six give the bits of an arbitrary double, and the remaining 52 combine a
    // weighted exponent with a weighted significand.
    ExtendedBytes any()
    {
        const unsigned kind = below(64);
        if (kind == 0)
            return bits(coin(), 0, 0);
        if (kind == 1)
            return bits(coin(), kMaxField, kIntegerBit);
        if (kind == 2)
            return kCanonicalNaN;
        if (kind < 6) {
            // Halves around the int32 range, where rounding to an integer ties.
            constexpr std::int64_t kSpan = 3'000'000'000;
            // Gives whole numbers from -3,000,000,000 to 2,999,999,999, so results also fall
            // outside int32, where rounding has to saturate. Adding 0, 0.5 or 1 makes about a
            // third of them ties.
            const auto whole = static_cast<std::int64_t>(random_() % (2 * kSpan)) - kSpan;
            return X87Extended(static_cast<double>(whole) + 0.5 * below(3)).toBytes();
        }
        if (kind < 12)
            return X87Extended(std::bit_cast<double>(random_())).toBytes();
        return withField(field());
    }

    // An operand whose sum or difference with a keeps bits of both.
    ExtendedBytes near(const ExtendedBytes& a)
    {
        // The distance is -70 to 70, a little more than the 64 bits of a significand, so the
        // smaller operand sometimes only decides the rounding. The cast comes before the
        // subtraction because unsigned arithmetic would wrap.
        const int delta = static_cast<int>(below(141)) - 70;
        return withField(clampField(fieldOf(a) + delta));
    }

    // An operand whose product (or quotient) with a lands near the bottom or
    // the top of the exponent range.
    ExtendedBytes towardEdge(const ExtendedBytes& a, bool quotient)
    {
        // Targets run from -75 to 14 at the bottom, reaching past the smallest subnormal, and from
        // kMaxField - 4 to kMaxField + 3 at the top, reaching into overflow.
        const int target = coin() ? static_cast<int>(below(90)) - 75 : kMaxField - 4 + static_cast<int>(below(8));
        // A product's field is about fieldOf(a) + fieldOf(b) - kBias and a quotient's is
        // fieldOf(a) - fieldOf(b) + kBias; both are solved for b. With fieldOf(a) equal to kBias
        // and a target of 10, the factor gets field 10 and the divisor 2 * kBias - 10.
        return withField(clampField(quotient ? fieldOf(a) + kBias - target : target + kBias - fieldOf(a)));
    }

    bool coin() { return (random_() & 1) != 0; }
    unsigned below(unsigned n) { return static_cast<unsigned>(random_() % n); }

private:
    // Bytes 8 and 9 hold the exponent field with the sign above it; the mask drops the sign.
    static int fieldOf(const ExtendedBytes& bytes) { return (bytes[8] | bytes[9] << 8) & kMaxField; }
    // Takes an int because the sums may be negative or too large. Stopping at kMaxField - 1 keeps
    // the operand finite, and 0 makes it subnormal.
    static std::uint16_t clampField(int field)
    {
        return static_cast<std::uint16_t>(std::clamp(field, 0, kMaxField - 1));
    }

    // A quarter of the draws spread over all normal exponents, an eighth lie at each end of the
    // range, and half lie within 70 of kBias, where two operands are likely to overlap.
    std::uint16_t field()
    {
        switch (below(16)) {
        case 0:
        case 1:
        case 2:
        case 3: return static_cast<std::uint16_t>(1 + below(kMaxField - 1));
        case 4:
        case 5: return static_cast<std::uint16_t>(below(100));
        case 6:
        case 7: return static_cast<std::uint16_t>(kMaxField - 1 - below(100));
        default: return static_cast<std::uint16_t>(kBias - 70 + below(141));
        }
    }

    std::uint64_t significand()
    {
        const std::uint64_t r = random_();
        switch (below(6)) {
        case 0:
        case 1: return r | kIntegerBit;
        // Keeps only the top 1 to 40 bits, so sums and products often end exactly on a tie.
        case 2: return (r | kIntegerBit) & ~(kAllOnes >> (1 + below(40)));
        case 3: {
            // The twelve bits from a double's last: ties to even and to odd, and either side.
            constexpr std::uint64_t kDoubleTails[] = {0x400, 0xC00, 0x3FF, 0x401};
            // An extended significand has 11 bits more than a double's 53, so 0x800 is the
            // double's last bit and 0x400 is half of it.
            return ((r | kIntegerBit) & ~std::uint64_t{0xFFF}) | kDoubleTails[below(4)];
        }
        // A run of ones from the top; with a shift of at most 63 the integer bit stays set.
        case 4: return kAllOnes << below(64);
        // Just above a power of two: the integer bit and at most 24 low bits.
        default: return kIntegerBit | (r >> (40 + below(24)));
        }
    }

    ExtendedBytes withField(std::uint16_t field)
    {
        std::uint64_t s = significand();
        // Field 0 needs the integer bit clear to be a true subnormal. A shift of 1 to 63 clears it
        // and still leaves at least one bit set, so the value is not zero.
        if (field == 0)
            s >>= 1 + below(63);
        return bits(coin(), field, s);
    }

    std::mt19937_64 random_;
};

TEST(ExtendedPathsAgree, OnRandomOperands)
{
    constexpr int kPairs = 500'000;  // two million operations
    Operands operands(0x5eed'f00d);
    Agreement agreement;
    for (int i = 0; i < kPairs; ++i) {
        const ExtendedBytes a = operands.any();
        ExtendedBytes b;
        // A third of the pairs are independent, a third are close in exponent for sums and
        // differences, and a sixth each aim a product or a quotient at the edges.
        switch (operands.below(6)) {
        case 0:
        case 1: b = operands.any(); break;
        case 2:
        case 3: b = operands.near(a); break;
        case 4: b = operands.towardEdge(a, false); break;
        default: b = operands.towardEdge(a, true); break;
        }
        checkPair(agreement, a, b);
        // Once more than the printed number have failed, further pairs would only raise the count.
        if (agreement.mismatches() > kMaxReportedMismatches)
            break;
    }
    EXPECT_EQ(agreement.mismatches(), 0) << "of " << agreement.checked();
}

TEST(ExtendedPathsAgree, NearestToDecimalOfTheFernsConstants)
{
    for (const char* decimal : kFernDecimals) {
        SCOPED_TRACE(decimal);
        const Both nearest = Both::nearestToDecimal(decimal);
        // Comparing the described text instead of raw bytes makes a failure readable.
        EXPECT_EQ(describe(nearest.x87.toBytes()), describe(nearest.mpfr.toBytes()));
    }
}

// Literals of every length and magnitude, subnormals and overflow included.
TEST(ExtendedPathsAgree, NearestToDecimalOfRandomLiterals)
{
    constexpr int kLiterals = 20'000;
    std::mt19937_64 random(0xdec1'3a1);
    int mismatches = 0;
    for (int i = 0; i < kLiterals && mismatches < kMaxReportedMismatches; ++i) {
        std::string literal = random() % 2 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 30);
        // The point can fall before any digit or after the last. With three digits, 0 gives .123,
        // while 3 is never reached in the loop and gives 123 without a point.
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                literal += '.';
            literal += static_cast<char>('0' + random() % 10);
        }
        // A quarter of the exponents span -4960 to 4939, past the smallest subnormal near
        // 3.6E-4951 and the largest value near 1.19E4932. The rest stay within 20 of zero.
        const int exponent = random() % 4 == 0 ? static_cast<int>(random() % 9900) - 4960
                                               : static_cast<int>(random() % 41) - 20;
        literal += 'E';
        literal += std::to_string(exponent);
        const Both nearest = Both::nearestToDecimal(literal.c_str());
        if (nearest.x87.toBytes() != nearest.mpfr.toBytes()) {
            ++mismatches;
            ADD_FAILURE() << literal << ": x87 " << describe(nearest.x87.toBytes()) << ", mpfr "
                          << describe(nearest.mpfr.toBytes());
        }
    }
}

// Trajectories evaluated the way the fern's maps and plane mappings do:
// extended products of doubles and decimal constants, summed, then stored as
// doubles; integer scale factors times coordinates, rounded to pixels.
TEST(ExtendedPathsAgree, OnFernLikeChains)
{
    constexpr int kTrajectories = 600;
    constexpr int kSteps = 100;
    std::vector<Both> constants;
    for (const char* decimal : kFernDecimals)
        constants.push_back(Both::nearestToDecimal(decimal));
    std::mt19937_64 random(0xfe'4a);
    // Returns one constant for both paths. The order in which a call's arguments are evaluated is
    // unspecified, but whichever constant lands where, both paths compute with the same one.
    const auto pick = [&] { return constants[random() % constants.size()]; };
    // The top 32 bits divided by 2^32 give a value from 0 up to but not including 1, exact in a
    // double.
    const auto unitReal = [&] { return static_cast<double>(random() >> 32) / 4294967296.0; };

    Agreement agreement;
    for (int t = 0; t < kTrajectories && agreement.mismatches() <= kMaxReportedMismatches; ++t) {
        const std::int32_t width = 1 + static_cast<std::int32_t>(random() % 2000);
        const std::int32_t height = 1 + static_cast<std::int32_t>(random() % 2000);
        const std::int32_t orgCol = width / 2;
        const std::int32_t orgRow = height;
        // Small windows would give a scale of zero: width 5 makes orgCol 2, and 2 / 5 is 0. The
        // lower bound of 1 keeps the divisions below finite.
        const Both colScale = Both::of(std::max(orgCol / 5, 1));
        const Both rowScale = Both::of(std::max(orgRow / 10, 1));
        const auto column = static_cast<std::int32_t>(random() % width);
        const auto row = static_cast<std::int32_t>(random() % height);
        // Maps a pixel back to a coordinate: with width 1000, orgCol is 500 and the scale 100, so
        // column 650 becomes 1.5.
        const Both startX = apply(Operation::Divide, Both::of(static_cast<double>(column - orgCol)), colScale);
        const Both startY = apply(Operation::Divide, Both::of(static_cast<double>(orgRow - row)), rowScale);
        const auto start = [&] { return "start of trajectory " + std::to_string(t); };
        agreement.check(startX, start);
        agreement.check(startY, start);
        // Even trajectories start from the pixel's coordinates, odd ones from a random point with
        // x in [-5, 5) and y in [0, 10).
        double x = t % 2 == 0 ? startX.x87.toDouble() : 10.0 * unitReal() - 5.0;
        double y = t % 2 == 0 ? startY.x87.toDouble() : 10.0 * unitReal();
        for (int s = 0; s < kSteps; ++s) {
            // Both paths start each step from the same doubles, so a mismatch belongs to the step
            // that reports it and does not build up from earlier ones.
            const Both bx = Both::of(x);
            const Both by = Both::of(y);
            const Both newX = apply(Operation::Add, apply(Operation::Multiply, pick(), bx),
                                    apply(Operation::Multiply, pick(), by));
            const Both newY = apply(Operation::Add,
                                    apply(Operation::Add, apply(Operation::Multiply, pick(), bx),
                                          apply(Operation::Multiply, pick(), by)),
                                    pick());
            // The int32 rounding inside check turns this sum into the pixel's column.
            const Both pixelColumn =
                apply(Operation::Add, Both::of(orgCol), apply(Operation::Multiply, colScale, bx));
            const Both pixelRow =
                apply(Operation::Subtract, Both::of(orgRow), apply(Operation::Multiply, rowScale, by));
            const auto step = [&] { return "trajectory " + std::to_string(t) + " step " + std::to_string(s); };
            agreement.check(newX, step);
            agreement.check(newY, step);
            agreement.check(pixelColumn, step);
            agreement.check(pixelRow, step);
            // Compares a random number in [0, 1) with a constant, as a choice by threshold would.
            agreement.checkOrder(Both::of(unitReal()), pick(), step);
            // Storing as double rounds off the extra bits between steps. Taking the x87 result is
            // enough, since check has just compared it with the other path's.
            x = newX.x87.toDouble();
            y = newY.x87.toDouble();
        }
    }
    EXPECT_EQ(agreement.mismatches(), 0) << "of " << agreement.checked();
}

}  // namespace

#endif
