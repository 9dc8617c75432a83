// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QFont;
class QPaintDevice;

namespace platform {

// `painted` with a line separator wherever a line of it ends, other than
// after spaces, when laid out left to right in `font` on `device` at `width`,
// breaking between words where the next word fits and anywhere in it where
// it does not. A painter's word wrap at that width then breaks the lines
// where that layout does, so that no word runs past the right edge.
QString WithLinesBrokenAt(const QString& painted, const QFont& font, const QPaintDevice* device, int width);

}  // namespace platform
