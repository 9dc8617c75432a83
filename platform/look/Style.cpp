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
    case PE_PanelLineEdit:
    case PE_FrameLineEdit:
    case PE_IndicatorCheckBox:
        if (option != nullptr && ContrastingOutline(option->palette)) {
            // Fusion derives the outline from the window colour alone.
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
