// SPDX-License-Identifier: MIT
#pragma once

#include "platform/look/PanelCache.h"

#include <QProxyStyle>

namespace platform {

// Fusion on every desktop, so the designed sizes hold whatever the theme (a
// platform theme's style, Breeze under KDE or qt6ct's choice, has sizes of
// its own), with a check box indicator and gap small enough for the designed
// caption (a fit to the design, not a fault of Fusion's;
// HiDpiE2ETest.CaptionsStayWhole checks that the caption stays whole), and
// the outlines of buttons, fields and check boxes visible under any palette
// but Fusion's own (see ContrastingOutline).
class LayerStyle : public QProxyStyle {
public:
    LayerStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;

private:
    void drawUncached(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                      const QWidget* widget) const;
    template <class Option>
    void drawWithContrastingOutline(PrimitiveElement element, const Option& option, QPainter* painter,
                                    const QWidget* widget) const;

    mutable PanelCache panels_;
};

}  // namespace platform
