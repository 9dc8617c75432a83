// SPDX-License-Identifier: MIT
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QEvent;

namespace platform {

// Lets the descriptor reserve go while a top-level widget's backing store
// may be resized, and holds it again once the event loop is idle. Under X11
// a backing store that grows, or shrinks to less than half, is a new shared
// memory segment whose descriptor comes with the server's reply; with no
// descriptor free that reply can never be read, and the window would wait
// for it for ever. Since the program repaints through the connection
// (SocketRepaints.h), this guards only a toolkit that takes shared memory
// all the same.
class BackingStoreHeadroom : public QObject {
public:
    explicit BackingStoreHeadroom(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool storeDiffersFrom(QSize size) const;
    void freeUntilIdle();
    void holdAgain();

    QWidget* window_;
    QPointer<QObject> watchedHandle_;
    bool freed_ = false;
    QMetaObject::Connection idle_;
};

}  // namespace platform
