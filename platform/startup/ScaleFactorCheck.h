// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace platform {

// The smallest and largest factor a window may be scaled by: below, controls
// shrink under a pixel and a window may never show; above, a window of a
// couple of thousand pixels outgrows X11's 16-bit coordinates, and one of
// absurd size never shows either while the program idles.
constexpr double kSmallestScaleFactor = 1.0 / 16;
constexpr double kLargestScaleFactor = 16;

// Whether `factor` is one to scale by.
bool IsUsableScaleFactor(double factor);

// Refuses QT_SCALE_FACTOR, and QT_SCREEN_SCALE_FACTORS ("1.5;2" or
// "name=1.5;other=2", each screen's factor times the first), when they hold
// anything but usable factors, with one line each on standard error, and
// removes them, so that Qt goes on at 1. Qt 6.4.2 itself passes any
// positive number, infinity too, and leaves the window unshown for good;
// text that is no number ("0x10", "two") it drops in silence. An empty
// variable counts as unset. StartupE2ETest's scale-factor rows idle without
// a window without this.
void RefuseUnusableScaleFactors(std::string_view programName);

}  // namespace platform
