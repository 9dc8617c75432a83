// SPDX-License-Identifier: MIT
#include "platform/core/Conversions.h"
#include "platform/dispatch/ErrorBoxText.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTextLayout>

#include <memory>

namespace {

using platform::BoxText;
using platform::TextSpan;

// Begins with the closing quote, so in a failure message the quoted part ends exactly where this
// text starts. The size checks and the search for the sentence below rely on that.
const QString kSentence = QStringLiteral("' is not a valid integer value");
constexpr QChar kEllipsis = u'\u2026';

// The piece must not be empty, since its size is a divisor. The division rounds down, so one extra
// copy guarantees enough text to cut: a piece of 10 units and a length of 100,000 give 10,001
// copies, or 100,010 units, truncated to 100,000.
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
        // The span counts positions in the message, not in the text passed in, so the two must
        // come from the same error.
        return {error.message(), error.quoted()};
    }
    // Reached only when the text converts. The failure is recorded without stopping the test, and
    // the caller goes on with an empty box.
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
        // The kept units of both ends plus one for the ellipsis. The total is exact because these
        // texts hold only one-unit characters; a pair at the cut would make it shorter.
        EXPECT_EQ(shown.text.size(), 2 * platform::kMostKeptAtEachEnd + 1);
        EXPECT_TRUE(shown.text.startsWith(QLatin1Char('\'') + c.text.left(100)));
        EXPECT_TRUE(shown.text.endsWith(c.text.right(100) + kSentence));
        // Everything between the quotes, the ellipsis included, is quoted.
        EXPECT_EQ(shown.quoted.start, 1);
        // The span's end is the index of the closing quote, the first character of the sentence.
        EXPECT_EQ(shown.quoted.start + shown.quoted.length, shown.text.size() - kSentence.size());
        EXPECT_TRUE(QuotedPart(shown).contains(kEllipsis));
    }
}

TEST(ErrorBoxTextTest, ATextOfAtMostTheBoundIsGivenWhole)
{
    // The bound equals the length of a shortened text, so cutting at this length would gain
    // nothing. The span is arbitrary and must come back unchanged.
    const BoxText longest{QString(2 * platform::kMostKeptAtEachEnd + 1, u'x'), {3, 5}};
    const BoxText shown = platform::ShortenedForTheBox(longest);
    EXPECT_EQ(shown.text, longest.text);
    EXPECT_EQ(shown.quoted, longest.quoted);
    // One unit over the bound is enough to cause a cut.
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
    // Units 0 to 2 stay, 3 to 6 become the ellipsis at 3, and 7 to 9 move to 4 to 6. A span edge
    // inside the cut moves to the near side of the ellipsis that keeps it quoted: {5, 4} covers 5
    // to 8, starts in the cut and ends with "i", so it becomes {3, 3}.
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
    // One character stored as a surrogate pair, so ten make 20 units. Keeping 3 units at either
    // end would halve a pair; the odd unit is dropped and one whole character stays on each side.
    const QString fern = QString::fromUtf8("\xF0\x9F\x8C\xBF");
    const BoxText shown = platform::ElidedInMiddle({fern.repeated(10), {}}, 3);
    EXPECT_TRUE(shown.text.isValidUtf16());
    EXPECT_EQ(shown.text, fern + kEllipsis + fern);
}

TEST(ErrorBoxTextTest, OnlyThePaintedTextIsolatesTheQuotedPart)
{
    // The quoted part is the override and "21", units 1 to 3. The isolate opens after the first
    // quote and closes before the second, which ends the override too.
    const BoxText box{QString(u'\'') + u'\u202E' + "21" + kSentence, {1, 3}};
    EXPECT_EQ(platform::Isolated(box), QString(u'\'') + u'\u2068' + u'\u202E' + "21" + u'\u2069' + kSentence);
    // With an empty span no isolate is added.
    EXPECT_EQ(platform::Isolated({QStringLiteral("Not enough timers available."), {}}),
              QStringLiteral("Not enough timers available."));
}

// Directional controls and paragraph separators in the quoted part, as a
// user may type them: what closes nothing goes, what stays open is closed,
// and a line break no longer ends the paragraph.
TEST(ErrorBoxTextTest, TheQuotedPartCanEndNeitherItsIsolateNorTheSentencesDirection)
{
    struct Case {
        const char* name;
        const char16_t* quoted;
        const char16_t* contained;
    };
    // Only isolates get closers appended: an embedding or override left open ends with the isolate
    // that surrounds the quoted part. A pop of an embedding inside an inner isolate cannot reach
    // one opened outside it, so it is removed. CR LF counts as one break.
    const Case cases[] = {
        {"a pop of an isolate that was never opened", u"\u2069\u202Ecba", u"\u202Ecba"},
        {"that pop at the end", u"abc\u2069\u202E", u"abc\u202E"},
        {"a paragraph separator", u"\u2029\u202Ecba", u"\u2028\u202Ecba"},
        {"a pop of an embedding that was never opened", u"\u202Cabc", u"abc"},
        {"a pop of an embedding across an isolate", u"\u202B\u2067\u202C\u2069", u"\u202B\u2067\u2069"},
        {"an isolate left open", u"\u2068cba", u"\u2068cba\u2069"},
        {"isolates left open inside one another", u"\u2066\u2067x", u"\u2066\u2067x\u2069\u2069"},
        {"an isolate closed with the embedding inside it", u"\u2067\u202Ex\u2069y", u"\u2067\u202Ex\u2069y"},
        {"paired controls", u"\u202Bx\u202C\u2066y\u2069", u"\u202Bx\u202C\u2066y\u2069"},
        {"CR LF", u"a\r\nb", u"a\u2028b"},
        {"a CR alone", u"a\rb", u"a\u2028b"},
        {"a LF", u"a\nb", u"a\u2028b"},
        {"a next-line control", u"a\u0085b", u"a\uFFFDb"},
        {"an information separator", u"a\u001Cb", u"a\uFFFDb"},
        {"nothing to contain", u"12x", u"12x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::WithDirectionContained(QString::fromUtf16(c.quoted)), QString::fromUtf16(c.contained));
    }
}

TEST(ErrorBoxTextTest, EveryLineBreakOfTheLabelIsPaintedAsALineSeparator)
{
    // The span is empty, so the breaks must be replaced in the whole text and not just in a quoted
    // part.
    const BoxText box{QString::fromUtf16(u"first\rsecond\r\nthird\u2029fourth"), {}};
    EXPECT_EQ(platform::Isolated(box), QString::fromUtf16(u"first\u2028second\u2028third\u2028fourth"));
}

// Qt's own bidirectional layout of the painted text, as the box lays it out
// left to right.
class PaintedOrderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Must precede the application's construction, which is when Qt picks its platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char name[] = "unit_error_box_text";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QGuiApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app_.reset(); }

    // Where the cursor before each character of `painted` stands: its line,
    // then its x on that line.
    static std::vector<std::pair<int, qreal>> CursorPlaces(const QString& painted)
    {
        QTextLayout layout(painted);
        QTextOption option;
        // Fixes the base direction; otherwise Qt could take it from the text itself.
        option.setTextDirection(Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        // The width is far beyond any text here, so a new line starts only at a line separator.
        // createLine returns an invalid line once the text is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(kUnbrokenWidth);
        layout.endLayout();
        std::vector<std::pair<int, qreal>> places;
        // Includes the position after the last character, so there is one more place than
        // characters, and the sentence check can read places[i + 1] at the end.
        for (qsizetype i = 0; i <= painted.size(); ++i) {
            const QTextLine line = layout.lineForTextPosition(int(i));
            places.emplace_back(line.lineNumber(), line.cursorToX(int(i)));
        }
        return places;
    }

    static constexpr qreal kUnbrokenWidth = 1e6;
    static std::unique_ptr<QGuiApplication> app_;
};

std::unique_ptr<QGuiApplication> PaintedOrderTest::app_;

// The reported texts and their kin, typed into a field read as an integer:
// the opening quote stays first and the sentence after the quoted part
// reads left to right from there, whatever the quoted part does.
TEST_F(PaintedOrderTest, TheSentenceAroundAHostileQuotedPartReadsLeftToRight)
{
    // Each text must be one the integer conversion rejects, or there is no message to lay out.
    const char16_t* typed[] = {
        u"\u2069\u202Ecba", u"abc\u2069\u202E", u"\u2029\u202Ecba", u"\u2069\u2069\u202Ecba",
        u"\u202C\u202Ecba", u"\u2068\u202Ecba", u"\u2066\u2069\u2069\u202Eabc", u"\u0085\u202Ecba",
        u"\u05D0\u2069\u05D1",
    };
    for (const char16_t* text : typed) {
        const QString field = QString::fromUtf16(text);
        SCOPED_TRACE(field.toUtf8().toStdString());
        const BoxText box = ConversionFailure(field);
        const QString painted = platform::Isolated(box);
        const qsizetype sentence = painted.indexOf(kSentence);
        // Stops here on failure, since the loops below would otherwise index with -1.
        ASSERT_GE(sentence, 0) << "the sentence is painted whole";
        const auto places = CursorPlaces(painted);
        // Pairs compare by line first, then x, so a character on a later line counts as after the
        // quote even at x = 0. Equality is allowed because directional controls can take no width.
        for (qsizetype i = 1; i < painted.size(); ++i)
            EXPECT_LE(places[0], places[i]) << "the opening quote is first; not so at " << i;
        // Strict, as every character of the sentence has a width of its own.
        for (qsizetype i = sentence; i < painted.size(); ++i)
            EXPECT_LT(places[i], places[i + 1]) << "the sentence runs left to right at " << i;
        for (qsizetype i = 1; i < sentence; ++i)
            EXPECT_LE(places[i], places[sentence]) << "the quoted part stays before the sentence; not so at " << i;
    }
}

}  // namespace
