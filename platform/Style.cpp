// SPDX-License-Identifier: MIT
#include "platform/Style.h"

#include <QStyleFactory>

namespace platform {

namespace {

// Draws widgets through Qt's Fusion style with two check box sizes fixed and the outlines of some
// primitives adjusted. Painting enters at drawPrimitive, which hands framed line edit panels to
// panels_ and the rest straight to drawUncached. There the palette decides whether the base style
// gets the caller's option or a recoloured copy.
constexpr int kIndicatorSide = 13;
constexpr int kCheckBoxLabelSpacing = 3;

}  // namespace

// The proxy takes ownership of the Fusion style created here, so nothing in this class deletes it.
LayerStyle::LayerStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{
}

int LayerStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        return kIndicatorSide;
    case PM_CheckBoxLabelSpacing:
        return kCheckBoxLabelSpacing;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

}  // namespace platform
