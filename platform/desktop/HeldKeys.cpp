// SPDX-License-Identifier: MIT
#include "platform/desktop/HeldKeys.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <utility>

#include <xcb/xcb.h>
// libxcb 1.15's XKB header names a field `explicit`, a C++ keyword; Qt's own
// xcb plugin includes it the same way.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

namespace platform {

namespace {

constexpr int kBitsPerByte = 8;
// What a busy server may add to its repeat timing, on top of half of it.
constexpr quint64 kRepeatSlackMs = 50;

// A key by its place on the keyboard where the window system gives one,
// since that is what stays the same from press to release.
std::uint64_t KeyOf(const QKeyEvent& event)
{
    constexpr int kKeyBits = 32;
    return (std::uint64_t(event.nativeScanCode()) << kKeyBits) | std::uint32_t(event.key());
}

// Qt's X connection; none off X11, and none on the offscreen platform, which
// offers the X11 interface without a connection behind it.
xcb_connection_t* XConnection()
{
    auto* x11 = qApp == nullptr ? nullptr : qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

// Turns XKB's detectable auto-repeat on or off for `connection`; whether it
// is on afterwards. Qt has already taken the XKB extension into use.
bool SetRepeatsArePresses(xcb_connection_t* connection, bool on)
{
    const std::uint32_t flag = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const xcb_xkb_per_client_flags_cookie_t cookie =
        xcb_xkb_per_client_flags(connection, XCB_XKB_ID_USE_CORE_KBD, flag, on ? flag : 0, 0, 0, 0);
    xcb_xkb_per_client_flags_reply_t* reply = xcb_xkb_per_client_flags_reply(connection, cookie, nullptr);
    if (reply == nullptr)
        return false;
    const bool set = (reply->value & flag) != 0;
    std::free(reply);
    return set;
}

// The server's repeat delay and interval of the core keyboard, in ms.
std::optional<std::pair<quint64, quint64>> RepeatTiming(xcb_connection_t* connection)
{
    xcb_xkb_get_controls_reply_t* reply =
        xcb_xkb_get_controls_reply(connection, xcb_xkb_get_controls(connection, XCB_XKB_ID_USE_CORE_KBD), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    const std::pair<quint64, quint64> timing{reply->repeatDelay, reply->repeatInterval};
    std::free(reply);
    return timing;
}

// Whether the X server has `keycode` down now; empty off X11.
std::optional<bool> IsDownOnTheServer(std::uint32_t keycode)
{
    xcb_connection_t* connection = XConnection();
    if (connection == nullptr || keycode == 0)
        return std::nullopt;
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    const std::size_t byte = keycode / kBitsPerByte;
    const bool down = byte < sizeof reply->keys && (reply->keys[byte] & (1u << (keycode % kBitsPerByte))) != 0;
    std::free(reply);
    return down;
}

}  // namespace

HeldKeys::HeldKeys(QCoreApplication* application) : application_(application)
{
    if (xcb_connection_t* connection = XConnection()) {
        repeatsArePresses_ = SetRepeatsArePresses(connection, true);
        if (const auto timing = RepeatTiming(connection)) {
            repeatDelay_ = timing->first;
            repeatInterval_ = timing->second;
        }
    }
    application->installEventFilter(this);
}

HeldKeys::~HeldKeys()
{
    application_->removeEventFilter(this);
    if (repeatsArePresses_) {
        if (xcb_connection_t* connection = XConnection())
            SetRepeatsArePresses(connection, false);
    }
}

bool HeldKeys::eventFilter(QObject* watched, QEvent* event)
{
    // Keys let go while no window of the application has the focus are
    // never heard of. The windows themselves hand the focus and the keys'
    // releases on to one another, a box and its owner included.
    if (event->type() == QEvent::ApplicationStateChange
        && QGuiApplication::applicationState() != Qt::ApplicationActive)
        held_.clear();
    // Every key event passes its window once, before its widget.
    if (!watched->isWindowType() || event == redelivered_)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        return pressed(watched, static_cast<QKeyEvent*>(event));
    case QEvent::KeyRelease:
        return released(watched, static_cast<QKeyEvent*>(event));
    default:
        return false;
    }
}

bool HeldKeys::pressed(QObject* window, QKeyEvent* press)
{
    const QWidget* modal = QApplication::activeModalWidget();
    const auto [held, first] = held_.try_emplace(KeyOf(*press), Held{modal, press->timestamp(), false});
    if (first)
        return false;
    Held& key = held->second;
    // A server that tells its timing repeats a held key on time; a press that
    // comes later is a new one, whose release before it was never heard of.
    const quint64 due = key.repeating ? repeatInterval_ : repeatDelay_;
    const quint64 gap = press->timestamp() - key.pressedAt;
    if (repeatsArePresses_ && due > 0 && !press->isAutoRepeat() && gap > due + due / 2 + kRepeatSlackMs) {
        key = Held{modal, press->timestamp(), false};
        return false;
    }
    key.pressedAt = press->timestamp();
    key.repeating = true;
    if (key.modal != modal)
        return true;
    return press->isAutoRepeat() ? false : deliverAsRepeat(window, press);
}

bool HeldKeys::released(QObject* window, QKeyEvent* release)
{
    const auto held = held_.find(KeyOf(*release));
    if (held == held_.end())
        return false;
    const bool sameModal = held->second.modal == QApplication::activeModalWidget();
    // Qt flags a repeat's release only when the press behind it has come.
    const bool repeat = release->isAutoRepeat()
                        || (!repeatsArePresses_ && IsDownOnTheServer(release->nativeScanCode()).value_or(false));
    if (repeat)
        return !sameModal || (release->isAutoRepeat() ? false : deliverAsRepeat(window, release));
    held_.erase(held);
    return !sameModal;
}

bool HeldKeys::deliverAsRepeat(QObject* window, QKeyEvent* event)
{
    QKeyEvent repeat(event->type(), event->key(), event->modifiers(), event->nativeScanCode(),
                     event->nativeVirtualKey(), event->nativeModifiers(), event->text(), true, event->count(),
                     event->device());
    repeat.setTimestamp(event->timestamp());
    const QKeyEvent* outer = redelivered_;
    redelivered_ = &repeat;
    QCoreApplication::sendEvent(window, &repeat);
    redelivered_ = outer;
    event->setAccepted(repeat.isAccepted());
    return true;
}

}  // namespace platform
