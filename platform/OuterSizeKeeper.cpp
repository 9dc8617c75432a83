// SPDX-License-Identifier: MIT
#include "platform/OuterSizeKeeper.h"

#include <QEvent>
#include <QRect>
#include <QWidget>
#include <QWindow>

namespace platform {

OuterSizeKeeper::OuterSizeKeeper(QWidget* window) : QObject(window), window_(window)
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
    resizeClient(outerSize_.shrunkBy(margins).expandedTo(smallestClientSize()));
}

void OuterSizeKeeper::resizeClient(QSize size)
{
    given_ = size;
    if (window_->size() != size)
        window_->resize(size);
}

QSize OuterSizeKeeper::smallestClientSize() const
{
    const QRect children = window_->childrenRect();
    if (children.isEmpty())
        return {0, 0};
    return {children.right() + 1, children.bottom() + 1};
}

}  // namespace platform
