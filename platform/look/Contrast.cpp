// SPDX-License-Identifier: MIT
#include "platform/look/Contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Fusion draws the outlines of fields and check boxes in the window colour
// darkened by this factor, in percent.
constexpr int kFusionOutlineDarkness = 140;
// Below this contrast with the window an outline is taken to be invisible.
// Fusion's own, under its default palette, comes to about 2.
constexpr double kLeastOutlineContrast = 1.5;
constexpr double kLuminanceOffset = 0.05;

// The relative luminance of an sRGB colour.
double Luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + kLuminanceOffset) / (std::min(la, lb) + kLuminanceOffset);
}

std::optional<QColor> ContrastingOutline(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    if (ContrastRatio(window.darker(kFusionOutlineDarkness), window) >= kLeastOutlineContrast)
        return std::nullopt;
    return palette.color(QPalette::WindowText).darker(kFusionOutlineDarkness);
}

QPalette WithContrastingOutline(const QPalette& palette)
{
    if (!ContrastingOutline(palette))
        return palette;
    QPalette result = palette;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        result.setColor(group, QPalette::Window, palette.color(group, QPalette::WindowText));
    return result;
}

}  // namespace platform
