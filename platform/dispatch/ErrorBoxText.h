// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exceptions.h"

#include <QString>

class QFont;
class QPaintDevice;

namespace platform {

// A text for the error box and the part of it that quotes a text from
// outside the program.
struct BoxText {
    QString text;
    TextSpan quoted;
};

// The most characters of a text the box keeps at either end: more fit on no
// screen, and laying a text out takes time with its length, right-to-left
// text much more.
inline constexpr qsizetype kMostKeptAtEachEnd = 500;

// `kept` characters from either end with an ellipsis between, never cutting
// a character of two UTF-16 units in half; the quoted part follows the cut,
// the ellipsis standing for what is cut out of it. `kept` is at most half the
// text's length.
BoxText ElidedInMiddle(const BoxText& whole, qsizetype kept);

// The text as the box is given it, before anything is laid out: the whole
// text, or kMostKeptAtEachEnd characters from either end.
BoxText ShortenedForTheBox(const BoxText& whole);

// `quoted` made safe to isolate: a directional control that closes nothing
// opened inside it is dropped, an isolate it leaves open is closed at its end,
// and a paragraph separator becomes a line separator where the label breaks
// the line there and U+FFFD where it shows a character. Nothing in it can
// then end the isolate around it or the direction of the sentence.
QString WithDirectionContained(QStringView quoted);

// The text as the box paints it: the quoted part, its direction contained,
// between a first-strong isolate and its pop, so that neither its
// characters' direction nor any directional controls in it reorder the
// sentence around it. Every line break the label lays out, CR, LF, CR LF or
// U+2029, is painted as a line separator.
QString Isolated(const BoxText& shown);

// `text` as a screen reader can be given it: the accessibility bus carries
// no NUL and would cut the text short at the first, so each stands as the
// symbol for null, U+2400.
QString ForScreenReaders(const QString& text);

// `painted` with a line separator wherever a line of it ends, other than
// after spaces, when laid out left to right in `font` on `device` at `width`,
// breaking between words where the next word fits and anywhere in it where
// it does not. A painter's word wrap at that width then breaks the lines
// where that layout does, so that no word runs past the right edge.
QString WithLinesBrokenAt(const QString& painted, const QFont& font, const QPaintDevice* device, int width);

}  // namespace platform
