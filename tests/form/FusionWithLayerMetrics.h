// SPDX-License-Identifier: MIT
#pragma once

#include "platform/look/Style.h"

#include <QProxyStyle>
#include <QStyleFactory>

// Fusion with the layer's sizes and nothing else of it: what the layer's
// style must look like wherever it keeps Fusion's own look.
class FusionWithLayerMetrics : public QProxyStyle {
public:
    FusionWithLayerMetrics() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return layer_.pixelMetric(metric, option, widget);
    }

private:
    platform::LayerStyle layer_;
};
