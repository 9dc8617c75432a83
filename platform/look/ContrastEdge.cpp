// SPDX-License-Identifier: MIT
#include "platform/look/ContrastEdge.h"

#include "platform/look/Contrast.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

namespace platform {

ContrastEdge::ContrastEdge(QWidget* control) : QObject(control), control_(control)
{
    control_->installEventFilter(this);
    watchParent();
}

void ContrastEdge::watchParent()
{
    if (parent_ != nullptr)
        parent_->removeEventFilter(this);
    parent_ = control_->parentWidget();
    if (parent_ != nullptr)
        parent_->installEventFilter(this);
}

bool ContrastEdge::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == control_ && event->type() == QEvent::ParentChange)
        watchParent();
    // The parent's own painting, its background, is done by now; the edge
    // goes on top of it.
    else if (watched == parent_ && event->type() == QEvent::Paint && control_->isVisibleTo(parent_))
        paintOnParent();
    return false;
}

void ContrastEdge::paintOnParent()
{
    const QPalette& palette = control_->palette();
    if (!BlackMergesWithWindow(palette))
        return;
    const auto colour = ContrastingOutline(palette);
    if (!colour)
        return;
    QPainter painter(parent_);
    painter.setPen(*colour);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws a rectangle's right and bottom edges one pixel
    // beyond its size: the ring just outside the control.
    painter.drawRect(control_->geometry().adjusted(-1, -1, 0, 0));
}

}  // namespace platform
