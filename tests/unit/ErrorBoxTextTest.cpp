// SPDX-License-Identifier: MIT
#include "platform/Conversions.h"
#include "platform/ErrorBoxText.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using platform::BoxText;
using platform::TextSpan;

const QString kSentence = QStringLiteral("' is not a valid integer value");
constexpr QChar kEllipsis = u'\u2026';

QString Repeated(const QString& piece, qsizetype length)
{
    QString text = piece.repeated(length / piece.size() + 1);
    text.truncate(length);
    return text;
}

// The conversion's failure for `text`, as the box is given it.
BoxText ConversionFailure(const QString& text)
{
    try {
        platform::TextToInt(text);
    } catch (const platform::EConvertError& error) {
        return {error.message(), error.quoted()};
    }
    ADD_FAILURE() << "no conversion error";
    return {};
}

QString QuotedPart(const BoxText& box)
{
    return box.text.mid(box.quoted.start, box.quoted.length);
}

TEST(ErrorBoxTextTest, TheConversionQuotesTheTextItWasGiven)
{
    const BoxText failure = ConversionFailure(QStringLiteral("1 2"));
    EXPECT_EQ(failure.text, "'1 2" + kSentence);
    EXPECT_EQ(QuotedPart(failure), "1 2");
}

TEST(ErrorBoxTextTest, AHugeTextIsShortenedToAFewThousandCharactersWithItsEndsAndItsSentence)
{
    struct Case {
        const char* name;
        QString text;
    };
    const Case cases[] = {
        {"10^5 digits", Repeated(QStringLiteral("1234567890"), 100'000)},
        {"10^6 digits", Repeated(QStringLiteral("1234567890"), 1'000'000)},
        {"10^5 right to left", Repeated(QString::fromUtf8("שלום עולם "), 100'000)},
        {"10^6 right to left", Repeated(QString::fromUtf8("שלום עולם "), 1'000'000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxText shown = platform::ShortenedForTheBox(ConversionFailure(c.text));
        EXPECT_EQ(shown.text.size(), 2 * platform::kMostKeptAtEachEnd + 1);
        EXPECT_TRUE(shown.text.startsWith(QLatin1Char('\'') + c.text.left(100)));
        EXPECT_TRUE(shown.text.endsWith(c.text.right(100) + kSentence));
        // Everything between the quotes, the ellipsis included, is quoted.
        EXPECT_EQ(shown.quoted.start, 1);
        EXPECT_EQ(shown.quoted.start + shown.quoted.length, shown.text.size() - kSentence.size());
        EXPECT_TRUE(QuotedPart(shown).contains(kEllipsis));
    }
}

TEST(ErrorBoxTextTest, ATextOfAtMostTheBoundIsGivenWhole)
{
    const BoxText longest{QString(2 * platform::kMostKeptAtEachEnd + 1, u'x'), {3, 5}};
    const BoxText shown = platform::ShortenedForTheBox(longest);
    EXPECT_EQ(shown.text, longest.text);
    EXPECT_EQ(shown.quoted, longest.quoted);
    const BoxText longer{longest.text + u'x', {}};
    EXPECT_LT(platform::ShortenedForTheBox(longer).text.size(), longer.text.size());
}

TEST(ErrorBoxTextTest, TheQuotedPartFollowsTheCut)
{
    // "abcdefghij" keeping 3 at either end: "abc…hij".
    struct Case {
        const char* name;
        TextSpan quoted;
        const char16_t* quotedShown;
    };
    const Case cases[] = {
        {"before the cut", {0, 2}, u"ab"},
        {"up to the cut", {1, 2}, u"bc"},
        {"after the cut", {7, 3}, u"hij"},
        {"across the cut", {2, 6}, u"c\u2026h"},
        {"from inside the cut", {5, 4}, u"\u2026hi"},
        {"up to inside the cut", {1, 4}, u"bc\u2026"},
        {"inside the cut", {4, 2}, u"\u2026"},
        {"none", {}, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxText shown = platform::ElidedInMiddle({QStringLiteral("abcdefghij"), c.quoted}, 3);
        EXPECT_EQ(shown.text, QString::fromUtf16(u"abc\u2026hij"));
        EXPECT_EQ(QuotedPart(shown), QString::fromUtf16(c.quotedShown));
    }
}

TEST(ErrorBoxTextTest, ACutNeverSplitsACharacterOfTwoUnits)
{
    const QString fern = QString::fromUtf8("\xF0\x9F\x8C\xBF");
    const BoxText shown = platform::ElidedInMiddle({fern.repeated(10), {}}, 3);
    EXPECT_TRUE(shown.text.isValidUtf16());
    EXPECT_EQ(shown.text, fern + kEllipsis + fern);
}

TEST(ErrorBoxTextTest, OnlyThePaintedTextIsolatesTheQuotedPart)
{
    const BoxText box{QString(u'\'') + u'\u202E' + "21" + kSentence, {1, 3}};
    EXPECT_EQ(platform::Isolated(box), QString(u'\'') + u'\u2068' + u'\u202E' + "21" + u'\u2069' + kSentence);
    EXPECT_EQ(platform::Isolated({QStringLiteral("Not enough timers available."), {}}),
              QStringLiteral("Not enough timers available."));
}

}  // namespace
