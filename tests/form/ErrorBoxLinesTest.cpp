// SPDX-License-Identifier: MIT
// Every character the error box keeps is painted inside it: a word too long
// for a line wraps anywhere, and a cut shows its ellipsis.

#include "ErrorBoxProbe.h"
#include "FailingButtonFixture.h"

#include "platform/core/Conversions.h"
#include "platform/dispatch/ErrorBoxText.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace {

using ErrorBoxLinesTest = FailingButtonFixture;

// The most frequent colour of a picture: the background a label paints on.
QRgb MostFrequentColour(const QImage& picture)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? 0 : most->first;
}

// The smallest rectangle holding every pixel of `picture` within `within`
// that is not `background`.
QRect InkBounds(const QImage& picture, QRgb background, const QRect& within)
{
    QRect ink;
    const QRect area = within & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (picture.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// A text laid out as all of it must show in the box's label: left to right
// at the width of the label's text area, breaking between words where the
// next word fits and inside a word where it does not, and drawn unclipped.
// Its lines are placed as QPainter::drawText places the label's, from the
// same fraction of a pixel: where a fallback font of another height fills a
// line (Hebrew in Liberation Mono beside Nimbus Sans, where DejaVu is not
// installed), lines drawn otherwise stand a pixel apart from the label's.
struct LaidOutInFull {
    QTextLayout layout;
    QSize extent;
    QImage picture;
};

std::unique_ptr<LaidOutInFull> LayOutInFull(const QString& painted, const SeenBox& box, QRgb background)
{
    auto full = std::make_unique<LaidOutInFull>();
    QTextLayout& layout = full->layout;
    layout.setText(painted);
    layout.setFont(box.textFont);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(box.textFont).leading();
    qreal height = -leading;
    qreal widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.textArea.width());
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // drawText centres the lines, or puts them at the bottom, unrounded.
    qreal top = 0;
    if (box.textAlignment & Qt::AlignVCenter)
        top = (box.textArea.height() - height) / 2;
    else if (box.textAlignment & Qt::AlignBottom)
        top = box.textArea.height() - height;
    const qreal fraction = top - std::floor(top);
    full->extent = QSize(int(std::ceil(widest)), int(std::ceil(height)));
    full->picture = QImage(full->extent + QSize(0, 1), QImage::Format_RGB32);
    full->picture.fill(background);
    QPainter painter(&full->picture);
    painter.setPen(box.textColour);
    layout.draw(&painter, QPointF(0, fraction));
    return full;
}

// The conversion's message, which quotes the text between its first
// character and its sentence, as the box paints it.
QString PaintedMessage(const QString& message)
{
    const qsizetype sentence = QStringLiteral("' is not a valid integer value.").size();
    return platform::Isolated({message, {1, message.size() - 1 - sentence}});
}

TEST_F(ErrorBoxLinesTest, EveryCharacterTheBoxKeepsIsPaintedInsideIt)
{
    const QString hebrew = QString::fromUtf8("שלום");
    struct Case {
        const char* name;
        QString typed;
        // Too long for any screen, so the box keeps its ends only.
        bool cut;
    };
    const Case cases[] = {
        {"no spaces", QString(120, u'A') + QString(60, u'B') + QString(120, u'C'), false},
        {"long digits", QString(230, u'7'), false},
        {"mixed words", QString("fern leaf ").repeated(6) + QString(150, u'x') + " frond", false},
        {"right to left without spaces", hebrew.repeated(60), false},
        {"right-to-left words", (hebrew + ' ').repeated(50), false},
        {"digits past any screen", QString(20000, u'5'), true},
        {"one word past any screen", QString(10000, u'W'), true},
    };
    constexpr QChar kEllipsis = u'\u2026';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = c.typed;
        const QString message = NotAnInteger(typed);
        const SeenBox box = clickFailing([typed] { platform::TextToInt(typed); });
        ASSERT_TRUE(box.shown);
        EXPECT_TRUE(box.available.contains(box.frame));

        // The label holds the message, or both its ends with an ellipsis
        // between, and a screen reader reads what it holds.
        const qsizetype cutAt = box.text.indexOf(kEllipsis);
        if (c.cut) {
            ASSERT_GE(cutAt, 0) << "the text was not cut";
        }
        if (cutAt < 0) {
            EXPECT_EQ(box.text, message);
        } else {
            EXPECT_TRUE(message.startsWith(box.text.left(cutAt)));
            EXPECT_TRUE(message.endsWith(box.text.mid(cutAt + 1)));
            EXPECT_LT(box.text.size(), message.size()) << "the ellipsis stands for nothing";
        }
        EXPECT_EQ(box.accessibleName, box.text);

        // The label paints exactly the ink of its whole text laid out at its
        // width, all of it inside the box.
        const QImage painted = box.textPicture.convertToFormat(QImage::Format_RGB32);
        const QRgb background = MostFrequentColour(painted);
        const std::unique_ptr<LaidOutInFull> full = LayOutInFull(PaintedMessage(box.text), box, background);
        const QRect labelInk = InkBounds(painted, background, painted.rect());
        const QRect fullInk = InkBounds(full->picture, background, full->picture.rect());
        ASSERT_FALSE(fullInk.isEmpty());
        ASSERT_EQ(labelInk.size(), fullInk.size()) << "the label's ink is " << labelInk.width() << " x "
                                                   << labelInk.height() << ", the text's " << fullInk.width()
                                                   << " x " << fullInk.height();
        EXPECT_TRUE(painted.copy(labelInk) == full->picture.copy(fullInk));
        const QPoint offset = labelInk.topLeft() - fullInk.topLeft();
        const QRect lines(offset, full->extent);
        EXPECT_TRUE(box.textVisible.contains(lines))
            << "lines at " << lines.x() << "," << lines.y() << " " << lines.width() << " x " << lines.height()
            << " in " << box.textVisible.width() << " x " << box.textVisible.height();

        // A cut shows its ellipsis.
        if (cutAt >= 0) {
            const qsizetype at = PaintedMessage(box.text).indexOf(kEllipsis);
            const QTextLine line = full->layout.lineForTextPosition(int(at));
            ASSERT_TRUE(line.isValid());
            const qreal from = line.cursorToX(int(at));
            const qreal to = line.cursorToX(int(at) + 1);
            const QRect cell = QRectF(std::min(from, to), line.y(), std::abs(to - from), line.height())
                                   .toAlignedRect()
                                   .translated(offset);
            EXPECT_TRUE(box.textVisible.contains(cell));
            EXPECT_FALSE(InkBounds(painted, background, cell).isEmpty()) << "no ellipsis painted";
        }
    }
}

// The lines of `text` laid out left to right in `font` at `width` with
// `wrap`, each without the line separator that ends it.
QStringList LinesOf(const QString& text, const QFont& font, int width, QTextOption::WrapMode wrap)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(wrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        EXPECT_LE(line.naturalTextWidth(), width) << "a line runs past the edge";
        lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
    }
    layout.endLayout();
    return lines;
}

TEST(WithLinesBrokenAtTest, AWordWrapOfTheBrokenTextBreaksAWordTooLongForALineAnywhere)
{
    constexpr int kWidth = 200;
    const QFont font = QApplication::font();
    const QString hebrew = QString::fromUtf8("שלום ");
    constexpr QChar kLineSeparator = QChar::LineSeparator;
    struct Case {
        const char* name;
        QString text;
        // Painted as a plain word wrap paints it, with no separator added.
        bool asItIs;
    };
    const Case cases[] = {
        {"short", QStringLiteral("'abc' is not a valid integer value."), true},
        {"words that wrap", QString("fern leaf ").repeated(20), true},
        {"right-to-left words that wrap", hebrew.repeated(30), true},
        {"its own line separators", QString("one") + kLineSeparator + "two" + kLineSeparator, true},
        {"a long word", QString(200, u'A'), false},
        {"a long word among words", QString("fern ") + QString(100, u'x') + " leaf", false},
        {"a long word after a separator", QString("a") + kLineSeparator + QString(100, u'x'), false},
        {"a long right-to-left word", QString::fromUtf8("שלום").repeated(40), false},
        {"Korean words", QString::fromUtf8("안녕하세요 세계 ").repeated(12), true},
        {"a long Korean word", QString::fromUtf8("안녕하세요").repeated(30), false},
        {"a long word of letters of two units", QString::fromUtf8("\xF0\x9D\x90\x80").repeated(80), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString broken = platform::WithLinesBrokenAt(c.text, font, nullptr, kWidth);
        if (c.asItIs)
            EXPECT_EQ(broken, c.text);
        else
            EXPECT_NE(broken, c.text);
        QString rejoined = broken;
        EXPECT_EQ(rejoined.remove(kLineSeparator), QString(c.text).remove(kLineSeparator));
        EXPECT_TRUE(broken.isValidUtf16());
        EXPECT_EQ(LinesOf(broken, font, kWidth, QTextOption::WordWrap),
                  LinesOf(c.text, font, kWidth, QTextOption::WrapAtWordBoundaryOrAnywhere));
    }
}

}  // namespace
