// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace platform {

// Where assistive technology is told a control stands, and where it points.
//
// Qt 6.4.2's AT-SPI bridge (QSpiAdaptor, checked with at-spi2-core 2.46)
// reports QAccessibleInterface::rect() as it is, in device-independent
// pixels, and hands the points it is asked about to childAt() unchanged: at
// QT_SCALE_FACTOR 2, or Xft.dpi 144 (1.5), a magnifier or Orca's mouse review
// goes to half or two thirds of the control's place. The layer's accessibles
// speak screen pixels instead, the X server's own. Only on X11: Wayland has no
// global positions to report. No Qt release is known here to change it, so no
// version bounds it; without it
// ScreenReaderScaleE2ETest.ExtentsAreWhereTheScreenShowsEachControl fails at
// 1.5 and 2.

// `rect`, in `widget`'s coordinates, on the screen in screen pixels.
QRect ScreenRect(const QWidget* widget, const QRect& rect);
QRect ScreenRect(const QWidget* widget);
// A point on the screen in screen pixels, in the coordinates of the window
// of `widget`.
QPoint WindowPointAt(const QWidget* widget, const QPoint& onScreen);

}  // namespace platform
