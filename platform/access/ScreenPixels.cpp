// SPDX-License-Identifier: MIT
#include "platform/access/ScreenPixels.h"

#include <QGuiApplication>
#include <QPointF>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace platform {

namespace {

struct WindowPlace {
    QPointF origin;     // the window's top-left corner, in screen pixels
    qreal scale = 1.0;  // screen pixels to a device-independent one
};

// Qt places a window's corner in screen pixels where its device-independent
// position, scaled about the screen's corner, falls, rounded (Qt 6.4's
// QHighDpi::toNativeGlobalPosition, which QWindow::mapToGlobal uses too).
WindowPlace PlaceOf(const QWidget* widget)
{
    const QWidget* window = widget->window();
    const QPoint corner = window->mapToGlobal(QPoint(0, 0));
    const QWindow* handle = window->windowHandle();
    if (handle == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {QPointF(corner), 1.0};
    const qreal scale = handle->devicePixelRatio();
    const QPoint screenCorner = handle->screen() ? handle->screen()->geometry().topLeft() : QPoint();
    const QPointF scaled = QPointF(corner - screenCorner) * scale + QPointF(screenCorner);
    return {QPointF(std::round(scaled.x()), std::round(scaled.y())), scale};
}

}  // namespace

QRect ScreenRect(const QWidget* widget, const QRect& rect)
{
    const WindowPlace place = PlaceOf(widget);
    const QPoint inWindow = widget->mapTo(widget->window(), rect.topLeft());
    // Both edges where the window's painting puts them, so that widths add up.
    const auto at = [&](qreal offset, int logical) {
        return static_cast<int>(std::round(offset + logical * place.scale));
    };
    const int left = at(place.origin.x(), inWindow.x());
    const int top = at(place.origin.y(), inWindow.y());
    const int right = at(place.origin.x(), inWindow.x() + rect.width());
    const int bottom = at(place.origin.y(), inWindow.y() + rect.height());
    return {left, top, right - left, bottom - top};
}

QRect ScreenRect(const QWidget* widget)
{
    return ScreenRect(widget, widget->rect());
}

QPoint WindowPointAt(const QWidget* widget, const QPoint& onScreen)
{
    const WindowPlace place = PlaceOf(widget);
    const QPointF inWindow = (QPointF(onScreen) - place.origin) / place.scale;
    return {static_cast<int>(std::floor(inWindow.x())), static_cast<int>(std::floor(inWindow.y()))};
}

}  // namespace platform
