// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Color.h"

#include <QRgb>

namespace platform {

// A colour value as an opaque pixel of a Qt raster, and back; the raster's
// alpha is dropped on the way back.
constexpr QRgb ToRgb(TColor color)
{
    return qRgb(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                static_cast<int>((color >> 16) & 0xFFu));
}

constexpr TColor FromRgb(QRgb rgb)
{
    return static_cast<TColor>(qRed(rgb)) | static_cast<TColor>(qGreen(rgb)) << 8
           | static_cast<TColor>(qBlue(rgb)) << 16;
}

}  // namespace platform
