// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

namespace platform {

// A font as a layout writes it: a typeface and a height in pixels, negative
// for the character height without internal leading (Qt's pixel size), the
// only form this layer reads; a positive height is taken the same way.
struct TFont {
    QString Name;
    int Height = 0;
};

// The whole font, every property of it set, so that nothing of it is
// inherited from the application's font, whatever a desktop theme sets there.
// Works around a theme's font reaching every widget through Qt's font
// resolution (seen with qt6ct 0.7 on Qt 6.4.2 setting DejaVu Sans, 10 points,
// which widens every caption); a theme's right, so no version bounds it.
// ThemeE2ETest.AThemeFontChangesNoPixelOfTheWindow fails without it.
QFont ToQFont(const TFont& font);

}  // namespace platform
