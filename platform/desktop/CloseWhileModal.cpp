// SPDX-License-Identifier: MIT
#include "platform/desktop/CloseWhileModal.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QWidget>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace platform {

namespace {

// Takes the window manager's close request for the main window out of the native event stream
// while a modal widget is up, dismisses the modal widgets and queues the window's close. The
// constructor looks up the two atoms that identify the request; without an X11 connection they
// stay zero and the filter passes everything on.
constexpr std::uint8_t kSentEventBit = 0x80;
constexpr std::uint8_t kLongFormat = 32;

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const std::uint32_t atom = reply->atom;
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    std::free(reply);
    return atom;
}

}  // namespace

CloseWhileModal::CloseWhileModal(QWidget* mainWindow) : mainWindow_(mainWindow)
{
    // Qt's offscreen platform offers the X11 interface too, without a
    // connection behind it.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 == nullptr ? nullptr : x11->connection();
    if (connection == nullptr)
        return;
    protocolsAtom_ = InternAtom(connection, "WM_PROTOCOLS");
    deleteWindowAtom_ = InternAtom(connection, "WM_DELETE_WINDOW");
}

bool CloseWhileModal::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (protocolsAtom_ == XCB_ATOM_NONE || mainWindow_ == nullptr || eventType != "xcb_generic_event_t")
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // An event sent by another client carries the top bit: 0xA1 becomes 0x21, which is 33, a
    // client message.
    if ((event->response_type & ~kSentEventBit) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
    if (client->format != kLongFormat || client->type != protocolsAtom_
        || client->data.data32[0] != deleteWindowAtom_ || client->window != mainWindow_->winId())
        return false;
    // Unblocked, the window takes the request itself.
    if (QApplication::activeModalWidget() == nullptr)
        return false;
    // Asked again each round, since dismissing one box can leave another beneath it active.
    for (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr;
         modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        // Also covers a modal widget that is no dialog, or a dialog that stays open after
        // reject(); either would keep this loop running.
        modal->hide();
    }
    // Once the boxes' own event loops have returned.
    QMetaObject::invokeMethod(mainWindow_.data(), &QWidget::close, Qt::QueuedConnection);
    return true;
}

}  // namespace platform
