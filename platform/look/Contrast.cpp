// SPDX-License-Identifier: MIT
#include "platform/look/Contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace platform {

namespace {

// Fusion draws the outlines of buttons, fields and check boxes in the window
// colour darkened by this factor, in percent (Qt 6.4's QFusionStylePrivate::outline).
constexpr int kFusionOutlineDarkness = 140;
constexpr double kLuminanceOffset = 0.05;
// The window colour of Fusion's own palette (QFusionStyle::standardPalette);
// were Fusion's to change, ContrastTest's default-palette cases would fail.
constexpr QColor kFusionWindow(239, 239, 239);

// The relative luminance of an sRGB colour.
double Luminance(const QColor& colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

QColor FusionOutline(const QColor& window)
{
    return window.darker(kFusionOutlineDarkness);
}

// The window colour to hand Fusion so that the outline it derives reaches
// the boundary contrast on `palette`'s window; none where its own does.
std::optional<QColor> OutlineSource(const QPalette& palette)
{
    const QColor window = palette.color(QPalette::Window);
    if (ContrastRatio(FusionOutline(window), window) >= kLeastBoundaryContrast)
        return std::nullopt;
    if (window == kFusionWindow)
        return std::nullopt;
    const std::array<QColor, 3> sources{palette.color(QPalette::WindowText), QColor(Qt::black),
                                        QColor(Qt::white)};
    for (const QColor& source : sources) {
        if (ContrastRatio(FusionOutline(source), window) >= kLeastBoundaryContrast)
            return source;
    }
    // Black's outline is black, white's 182 grey: one of them always reaches 3:1.
    return sources[1];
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
    const auto source = OutlineSource(palette);
    if (!source)
        return std::nullopt;
    return FusionOutline(*source);
}

QPalette WithContrastingOutline(const QPalette& palette)
{
    QPalette result = palette;
    bool changed = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        QPalette single = palette;
        single.setCurrentColorGroup(group);
        if (const auto source = OutlineSource(single)) {
            result.setColor(group, QPalette::Window, *source);
            changed = true;
        }
    }
    return changed ? result : palette;
}

bool BlackMergesWithWindow(const QPalette& palette)
{
    return ContrastRatio(Qt::black, palette.color(QPalette::Window)) < kLeastBoundaryContrast;
}

}  // namespace platform
