// SPDX-License-Identifier: MIT
#pragma once

#include "platform/look/PanelCache.h"

#include <QProxyStyle>

namespace platform {

// Fusion on every desktop, so the designed sizes hold whatever the theme,
// with a check box indicator and gap small enough for a designed caption,
// and the outlines of buttons, fields and check boxes visible under any
// palette but Fusion's own (see ContrastingOutline).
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
