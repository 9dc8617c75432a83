// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

namespace platform {

// The ratio of the lighter colour's relative luminance to the darker one's,
// each plus 0.05: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// The colour Fusion outlines fields and check boxes with, derived from the
// window colour, vanishes against a window that is very dark. Then this gives
// the colour to outline with instead, derived the same way from the window
// text, which a palette keeps readable on its window; under any other
// palette, nothing.
std::optional<QColor> ContrastingOutline(const QPalette& palette);

// `palette` with a window colour from which Fusion derives that outline,
// where ContrastingOutline gives one; otherwise `palette` itself.
QPalette WithContrastingOutline(const QPalette& palette);

}  // namespace platform
