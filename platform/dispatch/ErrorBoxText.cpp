// SPDX-License-Identifier: MIT
#include "platform/dispatch/ErrorBoxText.h"

#include <QFont>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

constexpr QChar kEllipsis = u'\u2026';
constexpr QChar kFirstStrongIsolate = u'\u2068';
constexpr QChar kPopDirectionalIsolate = u'\u2069';
constexpr QChar kPopDirectionalFormatting = u'\u202C';
constexpr QChar kLineSeparator = QChar::LineSeparator;
constexpr QChar kReplacement = QChar::ReplacementCharacter;
constexpr QChar kSymbolForNull = u'\u2400';

// What an opening directional control begins, and so which closing control
// ends it.
enum class Opened { Embedding, Isolate };

bool OpensEmbedding(QChar c)
{
    // LRE, RLE, LRO, RLO.
    return c == u'\u202A' || c == u'\u202B' || c == u'\u202D' || c == u'\u202E';
}

bool OpensIsolate(QChar c)
{
    // LRI, RLI, FSI.
    return c == u'\u2066' || c == u'\u2067' || c == kFirstStrongIsolate;
}

// The characters the label breaks a line at, which to the bidirectional
// algorithm also end a paragraph.
bool BreaksLine(QChar c)
{
    return c == u'\r' || c == u'\n' || c == QChar::ParagraphSeparator;
}

// `text` with every break the label lays out as one line separator, which
// breaks the line as the label measured it without ending the paragraph:
// a paragraph's end would end every isolate and embedding open before it.
// CR LF is one break.
QString WithLineSeparators(QStringView text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        result += BreaksLine(c) ? kLineSeparator : c;
    }
    return result;
}

}  // namespace

QString WithDirectionContained(QStringView quoted)
{
    QString result;
    result.reserve(quoted.size());
    std::vector<Opened> open;
    for (const QChar c : WithLineSeparators(quoted)) {
        if (OpensEmbedding(c)) {
            open.push_back(Opened::Embedding);
        } else if (OpensIsolate(c)) {
            open.push_back(Opened::Isolate);
        } else if (c == kPopDirectionalFormatting) {
            // A PDF closes an embedding only from inside it, never across an isolate.
            if (open.empty() || open.back() != Opened::Embedding)
                continue;
            open.pop_back();
        } else if (c == kPopDirectionalIsolate) {
            // A PDI closes the innermost isolate and whatever is open inside it.
            const auto isolate = std::find(open.rbegin(), open.rend(), Opened::Isolate);
            if (isolate == open.rend())
                continue;
            open.erase(std::prev(isolate.base()), open.end());
        } else if (c.direction() == QChar::DirB) {
            // Other paragraph separators the label shows as a character.
            result += kReplacement;
            continue;
        }
        result += c;
    }
    // An isolate left open would take the pop around the quoted part for its
    // own; an embedding left open ends with that pop.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        if (*it == Opened::Isolate)
            result += kPopDirectionalIsolate;
    }
    return result;
}

BoxText ElidedInMiddle(const BoxText& whole, qsizetype kept)
{
    const QString& text = whole.text;
    qsizetype headEnd = std::min(kept, text.size());
    if (headEnd > 0 && text[headEnd - 1].isHighSurrogate())
        --headEnd;
    qsizetype tailStart = std::max(text.size() - kept, headEnd);
    if (tailStart < text.size() && text[tailStart].isLowSurrogate())
        ++tailStart;
    const auto shownAt = [&](qsizetype at, bool isEnd) {
        if (at <= headEnd)
            return at;
        if (at >= tailStart)
            return headEnd + 1 + (at - tailStart);
        return isEnd ? headEnd + 1 : headEnd;
    };
    BoxText shown{text.left(headEnd) + kEllipsis + text.mid(tailStart), {}};
    if (whole.quoted.length > 0) {
        const qsizetype start = shownAt(whole.quoted.start, false);
        shown.quoted = {start, shownAt(whole.quoted.start + whole.quoted.length, true) - start};
    }
    return shown;
}

BoxText ShortenedForTheBox(const BoxText& whole)
{
    if (whole.text.size() <= 2 * kMostKeptAtEachEnd + 1)
        return whole;
    return ElidedInMiddle(whole, kMostKeptAtEachEnd);
}

QString Isolated(const BoxText& shown)
{
    const QStringView text(shown.text);
    const TextSpan quoted = shown.quoted;
    if (quoted.length <= 0)
        return WithLineSeparators(text);
    return WithLineSeparators(text.left(quoted.start)) + kFirstStrongIsolate
           + WithDirectionContained(text.mid(quoted.start, quoted.length)) + kPopDirectionalIsolate
           + WithLineSeparators(text.mid(quoted.start + quoted.length));
}

QString ForScreenReaders(const QString& text)
{
    QString readable = text;
    readable.replace(QChar(u'\0'), kSymbolForNull);
    return readable;
}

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
