// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <cstdint>

class QWidget;

namespace platform {

// Qt drops the window manager's close request for a window that a modal box
// blocks, yet closing the main window ends the program at any moment. On X11
// this filter takes such a request for the main window: it closes the open
// boxes, then the main window.
class CloseWhileModal : public QAbstractNativeEventFilter {
public:
    explicit CloseWhileModal(QWidget* mainWindow);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QPointer<QWidget> mainWindow_;
    std::uint32_t protocolsAtom_ = 0;
    std::uint32_t deleteWindowAtom_ = 0;
};

}  // namespace platform
