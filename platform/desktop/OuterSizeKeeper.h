// SPDX-License-Identifier: MIT
#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

namespace platform {

class ClientScroller;

// Keeps a top-level window's outer size, frame and title bar included, at the
// one its layout asks for. The frame is only known once the window manager has
// framed the window, at the latest when the window is first exposed, so the
// client area is fitted then, and again whenever the frame margins change while
// the window still has the size this keeper gave it. A frame that leaves the
// layout less room than it was designed with makes the window taller or wider
// by the difference, so that the whole layout shows. A window the user or the
// window manager has resized, maximised or minimised keeps its size, unless it
// no longer fits the screen's available area; a window too small for the
// layout, whoever made it so, lets the layout scroll. Where the screen cannot
// hold the window, it stays inside the available area and the layout scrolls.
// A frame whose size the window system does not tell is taken to be the one
// the layout was designed with: the client area gets the layout's own size.
class OuterSizeKeeper : public QObject {
public:
    explicit OuterSizeKeeper(QWidget* window);

    // The outer size to keep; until the frame is known the whole of it goes
    // to the client area. A window with no valid outer size keeps its own.
    void SetOuterSize(QSize size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fit();
    // Lets the layout scroll once the window is smaller than `layout`.
    void keepInReach(QSize layout);
    void resizeClient(QSize size);
    // Whether the window has a frame of a size nobody tells.
    static bool frameUnknown(const QMargins& margins);
    // The client size that holds every control where the layout put it.
    QSize smallestClientSize() const;
    // Keeps the window, its frame included, inside the screen's available
    // area; the client size it gets is `client` or less.
    void fitInside(const QRect& available, QSize client);

    QWidget* window_;
    ClientScroller* scroller_;
    QSize outerSize_;
    QSize given_;
    QMargins margins_;
    bool watchingHandle_ = false;
    bool exposed_ = false;
    bool fitted_ = false;
};

}  // namespace platform
