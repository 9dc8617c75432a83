// SPDX-License-Identifier: MIT
#include "platform/look/PanelCache.h"

#include <QHashFunctions>
#include <QPainter>
#include <QStyleOption>
#include <QTransform>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

// Enough for every field's states and palettes; beyond it the cache starts over.
constexpr qsizetype kMostPanels = 64;
// Larger panels are not worth keeping.
constexpr int kLargestKeptSide = 1024;

// Whether an image drawn at a whole device position, unscaled and opaque,
// lands pixel for pixel.
bool CopiesPixels(const QPainter& painter)
{
    const QTransform toDevice = painter.deviceTransform();
    // A shift by (10, 4) passes; one by (10.5, 4) or any scaling or rotation fails, because the
    // kept panel would then be resampled instead of copied.
    return toDevice.type() <= QTransform::TxTranslate && toDevice.dx() == std::floor(toDevice.dx()) &&
           toDevice.dy() == std::floor(toDevice.dy()) && painter.opacity() == 1.0 &&
           painter.compositionMode() == QPainter::CompositionMode_SourceOver;
}

}  // namespace

size_t qHash(const PanelCache::Key& key, size_t seed)
{
    return qHashMulti(seed, key.size.width(), key.size.height(), key.state, key.direction, key.lineWidth,
                      key.midLineWidth, key.features, key.palette, key.background);
}

std::optional<QColor> SolidBackgroundBeneath(const QWidget* widget)
{
    for (const QWidget* under = widget ? widget->parentWidget() : nullptr; under != nullptr;
         under = under->parentWidget()) {
        // A child that does not fill its background lets its parent show through, so the walk goes
        // on; a window ends it, since it fills its own background regardless of
        // autoFillBackground.
        if (!under->isWindow() && !under->autoFillBackground())
            continue;
        const QBrush brush = under->palette().brush(under->backgroundRole());
        if (brush.style() != Qt::SolidPattern || !brush.isOpaque())
            return std::nullopt;
        return brush.color();
    }
    return std::nullopt;
}

void PanelCache::Paint(QPainter* painter, const QStyleOptionFrame& option, const QWidget* widget, const Draw& draw)
{
    const QSize size = option.rect.size();
    const std::optional<QColor> background = SolidBackgroundBeneath(widget);
    if (!background || size.isEmpty() || size.width() > kLargestKeptSide || size.height() > kLargestKeptSide ||
        !CopiesPixels(*painter)) {
        draw(painter, option);
        return;
    }
    // The position is left out, so fields of equal look share one panel wherever they stand. The
    // palette counts by its cacheKey, not by comparing colours: equal palettes built separately
    // get a panel each.
    const Key key{size,
                  static_cast<int>(option.state),
                  static_cast<int>(option.direction),
                  option.lineWidth,
                  option.midLineWidth,
                  static_cast<int>(option.features),
                  option.palette.cacheKey(),
                  background->rgba()};
    auto found = panels_.constFind(key);
    if (found == panels_.constEnd()) {
        // Emptying comes before the insertion, so the hash never holds more than kMostPanels; the
        // 65th distinct panel starts it again with one entry.
        if (panels_.size() >= kMostPanels)
            panels_.clear();
        QImage panel(size, QImage::Format_ARGB32_Premultiplied);
        // Antialiased edges blend with what is already there, so the background must be in place
        // before draw runs.
        panel.fill(*background);
        QStyleOptionFrame atOrigin(option);
        atOrigin.rect = QRect(QPoint(0, 0), size);
        {
            // The inner scope ends this painter before the image is stored.
            QPainter into(&panel);
            into.setFont(painter->font());
            draw(&into, atOrigin);
        }
        found = panels_.insert(key, panel);
    }
    painter->drawImage(option.rect.topLeft(), *found);
}

}  // namespace platform
