// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dispatch/Events.h"

#include <QObject>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace platform {

// A window-system timer. Every change of Interval or Enabled restarts it, so
// the next tick comes one full interval later; interval 0 never ticks. Ticks
// keep the grid of the interval, merge when late, and are dispatched on the
// user-interface thread between other events, after the events already
// posted, in the same pass of the event loop that found them due, and never
// while another handler runs. A refused timer throws EOutOfResources "Not
// enough timers available".
//
// It holds a window-system timer exactly while it is enabled, its interval is
// not 0 and it has a handler, whatever the order in which these were set.
class TTimer : public QObject {
public:
    // The tick handler, set and read as a TNotifyEvent. Giving a timer that
    // waits only for its handler one arms it, taking it away disarms it; any
    // other assignment leaves the grid of the ticks alone.
    class Handler {
    public:
        Handler& operator=(TNotifyEvent handler);
        Handler(const Handler&) = delete;
        operator const TNotifyEvent&() const { return handler_; }
        explicit operator bool() const { return static_cast<bool>(handler_); }

    private:
        friend class TTimer;
        explicit Handler(TTimer& timer) : timer_(timer) {}
        TTimer& timer_;
        TNotifyEvent handler_;
    };

    explicit TTimer(QObject* parent = nullptr);
    ~TTimer() override;

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    Handler OnTimer{*this};

    // Whether the window-system timer is armed right now.
    bool IsArmed() const;

private:
    // The tests' way in; the program defines no such class.
    friend class TimerAccess;

    bool wantsArming() const;
    void restart();
    void arm();
    void disarm();
    void onReadable();
    void dispatchIfDue();
    void dispatchTick();

    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    // Connections to the event loop's signals at the end of each pass.
    QMetaObject::Connection atAwake_;
    QMetaObject::Connection atAboutToBlock_;
    // A tick is due and waits for the end of the pass.
    bool due_ = false;
    // OnTimer is running; a nested event loop must not start it again.
    bool running_ = false;
    // The timer expired while OnTimer ran: one tick is due once it returns.
    bool expiredWhileRunning_ = false;
};

}  // namespace platform
