#pragma once

#include "platform/Events.h"

#include <QObject>
#include <cstdint>
#include <memory>

class QSocketNotifier;

namespace platform {

// A window-system timer. Every change of Interval or Enabled restarts it, so
// the next tick comes one full interval later; interval 0 never ticks. Ticks
// keep the grid of the interval, merge when late, and are dispatched on the
// user-interface thread between other events. A refused timer throws
// EOutOfResources "Not enough timers available".
class TTimer : public QObject {
public:
    explicit TTimer(QObject* parent = nullptr);
    ~TTimer() override;

    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t milliseconds);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    TNotifyEvent OnTimer;

    // Whether the window-system timer is armed right now.
    bool IsArmed() const;

    // Test seams: dispatch one tick as the event loop would, if the timer is
    // armed; and make the window system refuse every new timer.
    void TickForTesting();
    static void SetRefuseTimersForTesting(bool refuse);

private:
    void restart();
    void disarm();
    void onExpired();

    std::uint32_t interval_ = 1000;
    bool enabled_ = true;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace platform
