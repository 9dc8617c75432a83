// SPDX-License-Identifier: MIT
#include "platform/desktop/BackingStoreHeadroom.h"

#include <QAbstractEventDispatcher>
#include <QBackingStore>
#include <QEvent>
#include <QResizeEvent>
#include <QWindow>

namespace platform {

// Watches for moments when a top-level widget's backing store may be resized and marks a span from
// the first size mismatch until the event loop is about to block. The widget's own events are seen
// from construction on, its native window's from a Show that finds the window made. While freed_
// is set, further mismatches change nothing.
BackingStoreHeadroom::BackingStoreHeadroom(QWidget* window) : QObject(window), window_(window)
{
    window->installEventFilter(this);
}

bool BackingStoreHeadroom::eventFilter(QObject* watched, QEvent* event)
{
    QWindow* handle = window_->windowHandle();
    switch (event->type()) {
    case QEvent::Show:
        // The native window exists from here on; its resizes and exposures
        // repaint the widget before the widget itself hears of them.
        if (watched == window_ && handle != nullptr && watchedHandle_ != handle) {
            // A native window made anew gets the filter at the next Show, while one already
            // watched is not given it twice.
            watchedHandle_ = handle;
            handle->installEventFilter(this);
        }
        break;
    case QEvent::Resize:
        if (watched == handle && storeDiffersFrom(static_cast<QResizeEvent*>(event)->size()))
            freeUntilIdle();
        break;
    case QEvent::Expose:
        if (watched == handle && storeDiffersFrom(handle->size()))
            freeUntilIdle();
        break;
    case QEvent::UpdateRequest:
        if (watched == window_ && storeDiffersFrom(window_->size()))
            freeUntilIdle();
        break;
    default:
        break;
    }
    return false;
}

bool BackingStoreHeadroom::storeDiffersFrom(QSize size) const
{
    const QBackingStore* store = window_->backingStore();
    // A store not made yet counts as a mismatch.
    return store == nullptr || store->size() != size;
}

void BackingStoreHeadroom::freeUntilIdle()
{
    if (freed_)
        return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(thread());
    // Without a dispatcher no idle signal would end the span, so none begins.
    if (dispatcher == nullptr)
        return;
    freed_ = true;
    idle_ = connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &BackingStoreHeadroom::holdAgain);
}

void BackingStoreHeadroom::holdAgain()
{
    // The connection serves one span; the next mismatch makes its own.
    disconnect(idle_);
    freed_ = false;
}

}  // namespace platform
