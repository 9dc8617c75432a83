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
QFont ToQFont(const TFont& font);

}  // namespace platform
