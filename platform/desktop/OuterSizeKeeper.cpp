// SPDX-License-Identifier: MIT
#include "platform/desktop/OuterSizeKeeper.h"

#include "platform/desktop/ClientScroller.h"

#include <QEvent>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace platform {

OuterSizeKeeper::OuterSizeKeeper(QWidget* window)
    : QObject(window), window_(window), scroller_(new ClientScroller(window))
{
    window->installEventFilter(this);
}

void OuterSizeKeeper::SetOuterSize(QSize size)
{
    outerSize_ = size;
    fitted_ = false;
    if (!size.isValid())
        return;
    if (exposed_)
        fit();
    else
        resizeClient(size);
}

bool OuterSizeKeeper::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Resizing before the first exposure loses the window's position
        // under some window managers (which, and on which versions, was not
        // recorded when this went in); the native window exists from here on.
        if (watched == window_ && !watchingHandle_ && window_->windowHandle() != nullptr) {
            watchingHandle_ = true;
            window_->windowHandle()->installEventFilter(this);
        }
        break;
    case QEvent::Expose:
        if (watched == window_->windowHandle() && window_->windowHandle()->isExposed()) {
            exposed_ = true;
            fit();
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
        if (watched == window_)
            fit();
        break;
    default:
        break;
    }
    return false;
}

namespace {

bool Within(QSize size, QSize bound)
{
    return size.width() <= bound.width() && size.height() <= bound.height();
}

}  // namespace

void OuterSizeKeeper::fit()
{
    if (!exposed_ || !outerSize_.isValid())
        return;
    const QSize layout = smallestClientSize();
    const bool ours = !given_.isValid() || window_->size() == given_;
    // metacity 3.46 and xfwm4 4.18 shrink or maximise a window the screen
    // cannot hold, on top of what this keeper asks; a window left smaller
    // than its layout scrolls, whoever sized it (SmallScreenE2ETest's
    // metacity and xfwm4 rows fail without it).
    if (!ours)
        keepInReach(layout);
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    const QScreen* screen = window_->screen();
    const QRect available = screen == nullptr ? QRect() : screen->availableGeometry();
    // A window larger than the screen is nobody's choice: xfwm4 4.18 restores
    // a window it maximised at the start to the size first asked for, larger
    // than a 640 x 480 screen (SmallScreenE2ETest's xfwm4 rows fail without
    // this). The client area alone is held against the screen: while openbox
    // 3.6 restores a maximised window, the frame's new margins come before
    // the client's new size, and the two together overflow for a moment.
    const bool overflows = !available.isEmpty() && !Within(window_->size(), available.size());
    if (!overflows && (!ours || (fitted_ && margins == margins_)))
        return;
    fitted_ = true;
    margins_ = margins;
    // Where the frame leaves the layout less room than it was designed with
    // (the 37 to 42 px title bars of metacity and kwin's Breeze), the client
    // area grows to hold the whole layout instead of scrolling it by a few
    // pixels.
    const QSize wanted = frameUnknown(margins) && !layout.isEmpty()
                             ? layout
                             : outerSize_.shrunkBy(margins).expandedTo(layout);
    if (available.isEmpty() || Within(wanted, available.size().shrunkBy(margins))) {
        // Not moved: while a manager restores a window its frame's place may
        // still be the maximised one.
        resizeClient(wanted);
        return;
    }
    // Each edge of the frame and of the client area is rounded to device
    // pixels on its own, which at a fractional device-pixel ratio may take a
    // pixel more than their sizes add up to.
    const qreal ratio = window_->devicePixelRatioF();
    const int slack = ratio == std::floor(ratio) ? 0 : 1;
    const QRect usable = available.adjusted(0, 0, -slack, -slack);
    scroller_->Enable(layout);
    // A screen too small for the window gives it what room it has, with the
    // scroll bars the layout needs.
    fitInside(usable, scroller_->ClientSizeFor(layout, usable.size().shrunkBy(margins)));
}

void OuterSizeKeeper::keepInReach(QSize layout)
{
    if (!scroller_->Enabled() && !layout.isEmpty() && !Within(layout, window_->size()))
        scroller_->Enable(layout);
}

void OuterSizeKeeper::fitInside(const QRect& available, QSize client)
{
    if (available.isEmpty()) {
        resizeClient(client);
        return;
    }
    const QSize frame = client.grownBy(margins_);
    const QPoint corner = window_->frameGeometry().topLeft();
    const QPoint farthest = available.bottomRight() + QPoint(1, 1) - QPoint(frame.width(), frame.height());
    const QPoint inside(qBound(available.left(), corner.x(), farthest.x()),
                        qBound(available.top(), corner.y(), farthest.y()));
    resizeClient(client);
    if (inside != corner)
        window_->move(inside);
}

void OuterSizeKeeper::resizeClient(QSize size)
{
    given_ = size;
    if (window_->size() != size)
        window_->resize(size);
}

bool OuterSizeKeeper::frameUnknown(const QMargins& margins)
{
    // A Wayland compositor that draws the window's decorations (sway 1.7)
    // tells the client nothing of their size, and Qt 6.4.2 then reports no
    // frame at all (DecoratingCompositorE2ETest).
    return margins.isNull() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

QSize OuterSizeKeeper::smallestClientSize() const
{
    if (scroller_->Enabled())
        return scroller_->PageSize();
    const QRect children = window_->childrenRect();
    if (children.isEmpty())
        return {0, 0};
    return {children.right() + 1, children.bottom() + 1};
}

}  // namespace platform
