// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

namespace platform {

// Fusion on every desktop, so the designed sizes hold whatever the theme,
// with a check box indicator and gap small enough for a designed caption.
class LayerStyle : public QProxyStyle {
public:
    LayerStyle();
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

}  // namespace platform
