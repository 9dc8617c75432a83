// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QSize>

class QScrollArea;
class QWidget;

namespace platform {

// Lets a window's designed client area scroll inside a window smaller than
// it, as a screen too small for the window, or a window manager that shrinks
// it (metacity 3.46, xfwm4 4.18), leaves it; SmallScreenE2ETest fails
// without it. Until Enable is called the window is left exactly as it is; then its
// controls move, at their places and sizes, onto a page of the designed size
// inside a scroll area that fills the window. A control that takes the
// keyboard focus other than by a click is scrolled into view: a click lands
// on a control already in view, and moving it under the pointer would lose
// the click.
class ClientScroller : public QObject {
public:
    explicit ClientScroller(QWidget* window);
    ~ClientScroller() override;

    // Moves the window's controls onto a page of `pageSize`; once only.
    void Enable(QSize pageSize);
    bool Enabled() const { return area_ != nullptr; }
    // The page's size; empty until enabled.
    QSize PageSize() const;
    // The client size, at most `room`, that shows as much of a page of
    // `page` as fits, with room for the scroll bars it needs.
    QSize ClientSizeFor(QSize page, QSize room) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    QScrollArea* area_ = nullptr;
    QWidget* page_ = nullptr;
};

}  // namespace platform
