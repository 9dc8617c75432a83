// SPDX-License-Identifier: MIT
#include "platform/ErrorBoxLines.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <vector>

namespace platform {

namespace {

constexpr QChar kLineSeparator = QChar::LineSeparator;

}  // namespace

QString WithLinesBrokenAt(const QString& painted, const QFont& font, const QPaintDevice* device, int width)
{
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(painted, font, device);
    layout.setTextOption(option);
    // Where a word wrap breaks a line after spaces it needs no separator,
    // and one there would change how the line's end is laid out: its
    // trailing spaces would stay in a right-to-left run. Anywhere else a
    // separator changes nothing but makes sure the line breaks.
    QTextBoundaryFinder opportunities(QTextBoundaryFinder::Line, painted);
    std::vector<qsizetype> breaks;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        const qsizetype start = line.textStart();
        if (start == 0)
            continue;
        opportunities.setPosition(start);
        if (!painted[start - 1].isSpace() || !opportunities.isAtBoundary())
            breaks.push_back(start);
    }
    layout.endLayout();
    if (breaks.empty())
        return painted;
    QString broken;
    broken.reserve(painted.size() + qsizetype(breaks.size()));
    qsizetype from = 0;
    for (const qsizetype at : breaks) {
        broken += QStringView(painted).mid(from, at - from);
        broken += kLineSeparator;
        from = at;
    }
    broken += QStringView(painted).mid(from);
    return broken;
}

}  // namespace platform
