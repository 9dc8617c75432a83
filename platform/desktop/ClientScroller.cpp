// SPDX-License-Identifier: MIT
#include "platform/desktop/ClientScroller.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

#include <vector>

namespace platform {

ClientScroller::ClientScroller(QWidget* window) : QObject(window), window_(window)
{
}

ClientScroller::~ClientScroller()
{
    if (area_ != nullptr)
        qApp->removeEventFilter(this);
}

QSize ClientScroller::PageSize() const
{
    return page_ == nullptr ? QSize() : page_->size();
}

void ClientScroller::Enable(QSize pageSize)
{
    if (area_ != nullptr)
        return;
    std::vector<QWidget*> controls;
    for (QObject* child : window_->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget != nullptr && !widget->isWindow())
            controls.push_back(widget);
    }

    // Moving a control to another parent takes the focus from it.
    QPointer<QWidget> focus = window_->focusWidget();

    area_ = new QScrollArea(window_);
    area_->setFrameShape(QFrame::NoFrame);
    // The controls keep the focus order among themselves; the area takes no place in it.
    area_->setFocusPolicy(Qt::NoFocus);
    area_->setWidgetResizable(false);
    page_ = new QWidget(area_->viewport());
    page_->resize(pageSize);
    for (QWidget* control : controls) {
        const bool shown = control->isVisibleTo(window_);
        const QRect geometry = control->geometry();
        control->setParent(page_);
        control->setGeometry(geometry);
        control->setVisible(shown);
    }
    area_->setWidget(page_);
    // A page that paints no background of its own is repainted whole when it
    // scrolls, not shifted on screen: at a fractional device-pixel ratio Qt
    // 6.4.2 rounds the shift and leaves a seam. No test scrolls at such a
    // ratio yet.
    page_->setAutoFillBackground(false);
    area_->setGeometry(window_->rect());
    area_->show();
    if (focus != nullptr)
        focus->setFocus(Qt::OtherFocusReason);
    window_->installEventFilter(this);
    qApp->installEventFilter(this);
}

QSize ClientScroller::ClientSizeFor(QSize page, QSize room) const
{
    const int bar = window_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window_);
    QSize size = page;
    bool vertical = size.height() > room.height();
    if (vertical)
        size.rwidth() += bar;
    if (size.width() > room.width()) {
        size.rheight() += bar;
        if (!vertical && size.height() > room.height())
            size.rwidth() += bar;
    }
    return size.boundedTo(room);
}

bool ClientScroller::eventFilter(QObject* watched, QEvent* event)
{
    if (area_ == nullptr)
        return false;
    if (watched == window_ && event->type() == QEvent::Resize) {
        area_->setGeometry(window_->rect());
    } else if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::MouseFocusReason && page_->isAncestorOf(widget))
            area_->ensureWidgetVisible(widget);
    }
    return false;
}

}  // namespace platform
