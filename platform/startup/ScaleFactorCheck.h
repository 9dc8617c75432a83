// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace platform {

// The smallest and largest factor QT_SCALE_FACTOR may give: below, controls
// shrink under a pixel and a window may never show; above, a window of a
// couple of thousand pixels outgrows X11's 16-bit coordinates, and one of
// absurd size never shows either while the program idles.
constexpr double kSmallestScaleFactor = 1.0 / 16;
constexpr double kLargestScaleFactor = 16;

// Whether `factor`, as read from QT_SCALE_FACTOR, is one to scale by.
bool IsUsableScaleFactor(double factor);

// Refuses a QT_SCALE_FACTOR that reads as a number but is no usable factor
// (zero, negative, not finite, out of range) with one line on standard
// error, and removes it, so that Qt goes on at 1. Text that is no number at
// all Qt ignores itself.
void RefuseUnusableScaleFactor(std::string_view programName);

}  // namespace platform
