// SPDX-License-Identifier: MIT
#include "platform/desktop/HeldKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>

#include <xcb/xcb.h>

namespace platform {

namespace {

constexpr int kBitsPerByte = 8;

// A key by its place on the keyboard where the window system gives one,
// since that is what stays the same from press to release.
std::uint64_t KeyOf(const QKeyEvent& event)
{
    constexpr int kKeyBits = 32;
    return (std::uint64_t(event.nativeScanCode()) << kKeyBits) | std::uint32_t(event.key());
}

// Whether the X server has `keycode` down now; empty off X11.
std::optional<bool> IsDownOnTheServer(std::uint32_t keycode)
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr || keycode == 0)
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    xcb_query_keymap_reply_t* reply = xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
    if (reply == nullptr)
        return std::nullopt;
    const std::size_t byte = keycode / kBitsPerByte;
    const bool down = byte < sizeof reply->keys && (reply->keys[byte] & (1u << (keycode % kBitsPerByte))) != 0;
    std::free(reply);
    return down;
}

class HeldKeyWatcher : public QObject {
public:
    explicit HeldKeyWatcher(QObject* application) : QObject(application) { application->installEventFilter(this); }

    // The judgement of the key event the windows are delivering now, if
    // `event` is that one.
    std::optional<bool> judged(const QKeyEvent& event) const
    {
        if (&event != current_ || event.type() != currentType_ || event.timestamp() != currentTime_)
            return std::nullopt;
        return currentIsRepeat_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Keys let go while no window of the application has the focus are
        // never heard of. The windows themselves hand the focus and the
        // keys' releases on to one another, a box and its owner included.
        if (event->type() == QEvent::ApplicationStateChange
            && QGuiApplication::applicationState() != Qt::ApplicationActive)
            held_.clear();
        // Every key event passes its window once, before its widget.
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            judge(*static_cast<QKeyEvent*>(event), judgePress(*static_cast<QKeyEvent*>(event)));
            break;
        case QEvent::KeyRelease:
            judge(*static_cast<QKeyEvent*>(event), judgeRelease(*static_cast<QKeyEvent*>(event)));
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool judgePress(const QKeyEvent& press)
    {
        const bool wasHeld = !held_.insert(KeyOf(press)).second;
        return wasHeld || press.isAutoRepeat();
    }

    bool judgeRelease(const QKeyEvent& release)
    {
        if (release.isAutoRepeat())
            return true;
        const auto held = held_.find(KeyOf(release));
        if (held == held_.end())
            return false;
        if (IsDownOnTheServer(release.nativeScanCode()).value_or(false))
            return true;
        held_.erase(held);
        return false;
    }

    void judge(const QKeyEvent& event, bool isRepeat)
    {
        current_ = &event;
        currentType_ = event.type();
        currentTime_ = event.timestamp();
        currentIsRepeat_ = isRepeat;
    }

    std::set<std::uint64_t> held_;
    const QKeyEvent* current_ = nullptr;
    QEvent::Type currentType_ = QEvent::None;
    quint64 currentTime_ = 0;
    bool currentIsRepeat_ = false;
};

QPointer<HeldKeyWatcher> watcher;

}  // namespace

void WatchHeldKeys()
{
    if (watcher.isNull() && qApp != nullptr)
        watcher = new HeldKeyWatcher(qApp);
}

bool IsHeldKeyRepeat(const QKeyEvent& event)
{
    if (!watcher.isNull()) {
        if (const std::optional<bool> judged = watcher->judged(event))
            return *judged;
    }
    return event.isAutoRepeat();
}

}  // namespace platform
