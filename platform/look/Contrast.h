// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

namespace platform {

// The ratio of the lighter colour's relative luminance to the darker one's,
// each plus 0.05: 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);

// The contrast a control's boundary needs against what surrounds it (WCAG
// 2.1, 1.4.11, non-text contrast).
constexpr double kLeastBoundaryContrast = 3.0;

// Fusion outlines buttons, fields and check boxes in the window colour
// darkened, which stands out from the window by about 2:1 under Fusion's own
// palette, by about 2:1 on white and not at all on black. Under Fusion's own
// window colour this gives nothing: that look stays Fusion's. Under any other
// palette whose outline falls short of kLeastBoundaryContrast it gives the
// colour to outline with instead: the window text darkened the same way, or
// black or white, whichever first reaches that contrast.
std::optional<QColor> ContrastingOutline(const QPalette& palette);

// `palette` with a window colour from which Fusion derives that outline,
// where ContrastingOutline gives one; otherwise `palette` itself.
QPalette WithContrastingOutline(const QPalette& palette);

// Whether black, the colour of the drawing area, merges with the window of
// `palette`: then the area needs an edge of its own.
bool BlackMergesWithWindow(const QPalette& palette);

}  // namespace platform
