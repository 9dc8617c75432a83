// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

#include <cstdint>

class QWidget;

namespace platform {

// Qt 6.4.2's xcb platform drops the window manager's close request
// (WM_DELETE_WINDOW) for a window that a modal box blocks, yet closing the
// main window ends the program at any moment. On X11 this filter takes such a
// request for the main window: it closes the open boxes, then the main
// window. Seen under openbox 3.6 and with no manager on Xvfb 21.1;
// ErrorBoxE2ETest.ClosingTheMainWindowWhileTheBoxIsOpenExitsWithZero fails
// without it. No Qt release is known to deliver the request, so no version
// bounds it.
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
