// SPDX-License-Identifier: MIT
#include "platform/look/Font.h"

#include <cstdlib>

namespace platform {

QFont ToQFont(const TFont& font)
{
    QFont result(font.Name);
    // QFont takes only pixel sizes above zero, so a Height of 0 keeps the default size; -11 and 11
    // both give 11 pixels.
    if (font.Height != 0)
        result.setPixelSize(std::abs(font.Height));
    result.setWeight(QFont::Normal);
    result.setStyle(QFont::StyleNormal);
    result.setUnderline(false);
    result.setStrikeOut(false);
    result.setResolveMask(QFont::AllPropertiesResolved);
    return result;
}

}  // namespace platform
