// SPDX-License-Identifier: MIT
#include "platform/OuterSizeKeeper.h"

#include "platform/ClientScroller.h"

#include <QEvent>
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
        // under some window managers; the native window exists from here on.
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
    case QEvent::WindowActivate:
        if (watched == window_)
            fit();
        break;
    default:
        break;
    }
    return false;
}

void OuterSizeKeeper::fit()
{
    if (!exposed_ || !outerSize_.isValid())
        return;
    if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    if (given_.isValid() && window_->size() != given_)
        return;
    const QRect frame = window_->frameGeometry();
    const QRect client = window_->geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                           frame.right() - client.right(), frame.bottom() - client.bottom());
    if (fitted_ && margins == margins_)
        return;
    fitted_ = true;
    margins_ = margins;
    const QSize wanted = outerSize_.shrunkBy(margins).expandedTo(smallestClientSize());
    const QScreen* screen = window_->screen();
    const QRect available = screen == nullptr ? QRect() : screen->availableGeometry();
    const QSize room = available.size().shrunkBy(margins);
    if (available.isEmpty() || (wanted.width() <= room.width() && wanted.height() <= room.height())) {
        resizeClient(wanted);
        return;
    }
    // Each edge of the frame and of the client area is rounded to device
    // pixels on its own, which may take a pixel more than the sum of their
    // sizes at a fractional device-pixel ratio.
    const int slack = window_->devicePixelRatioF() == std::floor(window_->devicePixelRatioF()) ? 0 : 1;
    scroller_->Enable(smallestClientSize());
    fitInside(available, scroller_->ClientSizeFor(wanted, room - QSize(slack, slack)));
}

void OuterSizeKeeper::fitInside(const QRect& available, QSize client)
{
    const QSize frame = client.grownBy(margins_);
    const QPoint corner = window_->frameGeometry().topLeft();
    const QPoint inside(qBound(available.left(), corner.x(), available.right() + 1 - frame.width()),
                        qBound(available.top(), corner.y(), available.bottom() + 1 - frame.height()));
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
