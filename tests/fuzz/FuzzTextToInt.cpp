// SPDX-License-Identifier: MIT
// libFuzzer target: platform::TextToInt against an independent reading of
// its rules, on any UTF-8 text; equal values, or errors with equal messages.

#include "TextToIntReference.h"

#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>

// Compares two conversions of the same text to a 32-bit integer and aborts on the first
// difference, which libFuzzer then saves as a failing input. Before any input arrives, a table of
// known answers is run through the reference, since a later comparison means nothing if the
// reference is wrong. Each input then goes to Check, which turns both conversions into an Outcome
// and compares value and message. The custom mutator supplies inputs: part of them are put
// together from tables of signs, prefixes and edge numbers, because random bytes seldom look like
// a number. No state is kept between inputs.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

// Holds either a value with an empty message or no value with the error's message, so comparing
// both members covers success and failure alike.
struct Outcome {
    std::optional<std::int32_t> value;
    QString message;
};

Outcome Program(const QString& text)
{
    // Only EConvertError counts as a rejected text. Another exception type passes through and ends
    // the run as a crash.
    try {
        return {platform::TextToInt(text), {}};
    } catch (const platform::EConvertError& error) {
        return {std::nullopt, error.message()};
    }
}

Outcome Reference(const QString& text)
{
    if (const auto value = reference::ParseInt(text))
        return {value, {}};
    return {std::nullopt, reference::NotAnIntegerMessage(text)};
}

std::string Describe(const Outcome& outcome)
{
    if (outcome.value)
        return "value " + std::to_string(*outcome.value);
    return "error \"" + outcome.message.toStdString() + "\"";
}

[[noreturn]] void Mismatch(const QString& text, const Outcome& program, const Outcome& expected)
{
    // The temporaries behind these C strings live until the whole call ends. %s stops at a NUL, so
    // a text that holds one is printed only up to it.
    std::fprintf(stderr, "TextToInt(\"%s\"): program gives %s, the rules give %s\n", text.toUtf8().constData(),
                 Describe(program).c_str(), Describe(expected).c_str());
    std::abort();
}

void Check(const QString& text)
{
    const Outcome program = Program(text);
    const Outcome expected = Reference(text);
    if (program.value != expected.value || program.message != expected.message)
        Mismatch(text, program, expected);
}

// The reference itself on the rules' own examples, so that a fault shared by
// both readings does not go unseen.
void CheckReferenceOnKnownAnswers()
{
    struct Known {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Hexadecimal rows are bit patterns limited to 32 bits: $FFFFFFFF is -1, and its negation
    // wraps to 1. The limit is on the value, not the digit count, so the nine digits of $000000001
    // pass while $100000000 fails.
    const Known known[] = {
        {"0", 0},
        {"  42", 42},
        {"+7", 7},
        {"-2147483648", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$FFFFFFFF", -1},
        {"-$FFFFFFFF", 1},
        {"$80000000", INT32_MIN},
        {"-$80000000", INT32_MIN},
        {"0x1f", 31},
        {"X1F", 31},
        {"$000000001", 1},
        {"$100000000", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"$", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"5 ", std::nullopt},
        {"\t5", std::nullopt},
        {"1e3", std::nullopt},
        {"0x", std::nullopt},
        {"- 5", std::nullopt},
    };
    for (const Known& row : known) {
        // Compares optionals, so an expected nullopt matches only a rejection and never a value of
        // 0.
        if (reference::ParseInt(QString::fromUtf8(row.text)) != row.value) {
            std::fprintf(stderr, "reference: \"%s\" gives the wrong answer\n", row.text);
            std::abort();
        }
    }
}

// Structured texts: blanks, a sign, a prefix and digits near the edges of the
// range, with now and then one stray character.
std::string Structured(std::minstd_rand& random)
{
    using namespace std::string_view_literals;
    // Empty entries are repeated in these tables to give them more weight: here two picks in six
    // add no blank at all.
    static constexpr std::string_view kSpaces[] = {""sv, ""sv, " "sv, "  "sv, "\t"sv, " \t"sv};
    static constexpr std::string_view kSigns[] = {""sv, ""sv, "+"sv, "-"sv, "+-"sv, "--"sv};
    static constexpr std::string_view kPrefixes[] = {""sv, ""sv, ""sv, "$"sv, "x"sv, "X"sv, "0x"sv, "0X"sv, "00x"sv, "$0x"sv};
    // Bodies are chosen apart from the prefix, so one body can be valid or not: 1e3 is rejected as
    // decimal, but after $ it reads as 256 + 224 + 3 = 483.
    static constexpr std::string_view kBodies[] = {
        ""sv,           "0"sv,          "1"sv,           "7"sv,        "2147483647"sv, "2147483648"sv,
        "2147483649"sv, "4294967295"sv, "4294967296"sv,  "99999999999"sv, "FFFFFFFF"sv, "ffffffff"sv,
        "7FFFFFFF"sv,   "80000000"sv,   "100000000"sv,   "0000000000FFFFFFFF"sv, "1F"sv, "abc"sv,
        "1e3"sv,        "12a"sv,
    };
    // No-break space, an Arabic-Indic three, a fullwidth one, a NUL.
    static constexpr std::string_view kStrays[] = {""sv, ""sv, ""sv, ""sv, " "sv, "\t"sv, "."sv,
                                                   "\xC2\xA0"sv, "\xD9\xA3"sv, "\xEF\xBC\x91"sv, "\0"sv};
    static constexpr std::string_view kDigits = "0123456789abcdefABCDEF"sv;
    constexpr std::size_t kDecimalDigits = 10;
    constexpr std::size_t kLongestBody = 12;

    // Copies through the view's own length, which keeps the stray NUL that a C string would lose.
    const auto pick = [&](const auto& table) { return std::string(table[random() % std::size(table)]); };
    const std::string head = pick(kSpaces) + pick(kSigns) + pick(kPrefixes);
    std::string body = pick(kBodies);
    // Half of the time the table's body gives way to 0 to 11 random digits, enough to pass both
    // the ten digits of 2147483647 and the eight of FFFFFFFF.
    if (random() % 2 == 0) {
        body.clear();
        const std::size_t length = random() % kLongestBody;
        // Of the head's parts only a prefix contains these characters. Without one, the digits
        // come from the first ten entries of kDigits.
        const bool hex = head.find_first_of("$xX") != std::string::npos;
        const std::size_t alphabet = hex ? kDigits.size() : kDecimalDigits;
        for (std::size_t i = 0; i < length; ++i)
            body.push_back(kDigits[random() % alphabet]);
    }
    // The + 1 lets the stray land after the last character as well, and keeps the modulus above
    // zero for an empty body.
    body.insert(random() % (body.size() + 1), pick(kStrays));
    return head + body;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    CheckReferenceOnKnownAnswers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The explicit size carries NUL bytes into the text, and malformed UTF-8 becomes replacement
    // characters, so arbitrary bytes still give a text to check.
    Check(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

// Half of the inputs are built from the parts above, the rest are libFuzzer's
// own mutations of what it has found.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed)
{
    // All choices come from the given seed, as libFuzzer expects of a mutator, so that a run can
    // be repeated.
    std::minstd_rand random(seed);
    if (random() % 2 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::string text = Structured(random);
    // The buffer holds maxSize bytes. A longer text is cut there, possibly inside a UTF-8
    // sequence, which the decoding of the input tolerates.
    const std::size_t length = std::min(text.size(), maxSize);
    std::memcpy(data, text.data(), length);
    return length;
}
