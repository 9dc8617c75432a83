// SPDX-License-Identifier: MIT
#include "platform/look/Style.h"

#include "platform/look/Contrast.h"

#include <QStyleFactory>
#include <QStyleOption>


namespace platform {

namespace {

constexpr int kIndicatorSide = 13;
constexpr int kCheckBoxLabelSpacing = 3;

}  // namespace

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

template <class Option>
void LayerStyle::drawWithContrastingOutline(PrimitiveElement element, const Option& option,
                                            QPainter* painter, const QWidget* widget) const
{
    Option adjusted(option);
    adjusted.palette = WithContrastingOutline(option.palette);
    QProxyStyle::drawPrimitive(element, &adjusted, painter, widget);
}

void LayerStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (element == PE_PanelLineEdit && painter != nullptr) {
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            panels_.Paint(painter, *frame, widget, [&](QPainter* into, const QStyleOptionFrame& panel) {
                drawUncached(element, &panel, into, widget);
            });
            return;
        }
    }
    drawUncached(element, option, painter, widget);
}

void LayerStyle::drawUncached(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    switch (element) {
    // Fusion (Qt 6.4.2's QFusionStyle) outlines these in the window colour
    // darkened, never more than about 2:1 from the window, and 1:1 on black;
    // its line edit's panel leaves the frame to PE_FrameLineEdit. A style's
    // design rather than a fault, so no Qt version bounds it;
    // ContrastTest.UnderHighContrastPalettesEveryControlsBoundaryReachesThreeToOne
    // and ThemeE2ETest's palette cases fail without it.
    case PE_PanelButtonCommand:
    case PE_FrameLineEdit:
    case PE_IndicatorCheckBox:
        if (option != nullptr && ContrastingOutline(option->palette)) {
            if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option))
                drawWithContrastingOutline(element, *button, painter, widget);
            else if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option))
                drawWithContrastingOutline(element, *frame, painter, widget);
            else
                drawWithContrastingOutline(element, *option, painter, widget);
            return;
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

}  // namespace platform
