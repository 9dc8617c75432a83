// SPDX-License-Identifier: MIT
#include "platform/ErrorBoxText.h"

#include <algorithm>

namespace platform {

namespace {

constexpr QChar kEllipsis = u'\u2026';
constexpr QChar kFirstStrongIsolate = u'\u2068';
constexpr QChar kPopDirectionalIsolate = u'\u2069';

}  // namespace

// Lengths count UTF-16 code units. Ten units with `kept` 3 give three, the ellipsis and the last
// three. The ellipsis goes in even when nothing is cut.
BoxText ElidedInMiddle(const BoxText& whole, qsizetype kept)
{
    const QString& text = whole.text;
    qsizetype headEnd = std::min(kept, text.size());
    // A cut inside a surrogate pair would leave half a character, so that character is dropped
    // whole, here and at the tail.
    if (headEnd > 0 && text[headEnd - 1].isHighSurrogate())
        --headEnd;
    qsizetype tailStart = std::max(text.size() - kept, headEnd);
    if (tailStart < text.size() && text[tailStart].isLowSurrogate())
        ++tailStart;
    // Maps an offset in the whole text to the shown one. Inside the cut, a start lands before the
    // ellipsis and an end after it: with `kept` 3 of ten, a quote over 2 to 5 becomes 2 to 4.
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
    const TextSpan quoted = shown.quoted;
    if (quoted.length <= 0)
        return shown.text;
    return shown.text.left(quoted.start) + kFirstStrongIsolate + shown.text.mid(quoted.start, quoted.length)
           + kPopDirectionalIsolate + shown.text.mid(quoted.start + quoted.length);
}

}  // namespace platform
