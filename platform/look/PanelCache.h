// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>

class QPainter;
class QStyleOptionFrame;
class QWidget;

namespace platform {

// Keeps the drawn panels of edit fields, so that a field whose text changes,
// as a counter does many times a second, shows its panel by copying pixels
// instead of stroking its antialiased frame again. A panel is kept drawn on
// the solid colour it stands on, so the copy equals what drawing it there
// would give, pixel for pixel; where the colour beneath is not one solid
// colour, or the painter scales, blends or is not on whole device pixels,
// the panel is drawn as usual. It saves time, not behaviour: Qt 6.4.2's Fusion
// strokes the antialiased frame anew at every repaint, a fifth of a tick's
// instructions at 10 ms; no test fails without it (PanelCacheTest holds the
// copies to what drawing gives), bench_auto's callgrind figures show it.
class PanelCache {
public:
    using Draw = std::function<void(QPainter*, const QStyleOptionFrame&)>;

    // Draws the panel of `option` for `widget` with `draw`, which paints it
    // for the option it is given; that option's rect starts at the origin
    // when the panel is drawn to be kept.
    void Paint(QPainter* painter, const QStyleOptionFrame& option, const QWidget* widget, const Draw& draw);

private:
    struct Key {
        QSize size;
        int state = 0;
        int direction = 0;
        int lineWidth = 0;
        int midLineWidth = 0;
        int features = 0;
        qint64 palette = 0;
        QRgb background = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    friend size_t qHash(const Key& key, size_t seed);

    QHash<Key, QImage> panels_;
};

// The solid colour that shows beneath `widget`: that of the nearest parent
// that paints its background; none when that is not one opaque colour.
std::optional<QColor> SolidBackgroundBeneath(const QWidget* widget);

}  // namespace platform
