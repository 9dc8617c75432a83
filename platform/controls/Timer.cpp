// SPDX-License-Identifier: MIT
#include "platform/controls/Timer.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/core/Exceptions.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <cerrno>
#include <utility>
#include <sys/timerfd.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;
constexpr std::uint32_t kMillisecondsPerSecond = 1'000;

[[noreturn]] void refuse()
{
    throw EOutOfResources(QStringLiteral("Not enough timers available"));
}

timespec toTimespec(std::uint32_t milliseconds)
{
    timespec result{};
    result.tv_sec = static_cast<time_t>(milliseconds / kMillisecondsPerSecond);
    result.tv_nsec = static_cast<long>((milliseconds % kMillisecondsPerSecond) * kNanosecondsPerMillisecond);
    return result;
}

}  // namespace

TTimer::TTimer(QObject* parent) : QObject(parent) {}

TTimer::~TTimer()
{
    disarm();
}

void TTimer::SetInterval(std::uint32_t milliseconds)
{
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    restart();
}

void TTimer::SetEnabled(bool enabled)
{
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    restart();
}

bool TTimer::IsArmed() const
{
    return fd_ >= 0;
}

TTimer::Handler& TTimer::Handler::operator=(TNotifyEvent handler)
{
    handler_ = std::move(handler);
    if (timer_.wantsArming() != timer_.IsArmed())
        timer_.restart();
    return *this;
}

bool TTimer::wantsArming() const
{
    return enabled_ && interval_ != 0 && OnTimer;
}

void TTimer::restart()
{
    disarm();
    if (wantsArming())
        arm();
}

void TTimer::arm()
{
    const int fd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (fd < 0)
        refuse();
    // A periodic timer keeps the grid of the interval however late a tick is.
    // Qt's own timers (seen on Qt 6.4.2) count the next interval from the
    // late tick instead; a timer restarted so fails TimerTest.LateTicksMergeIntoOne.
    itimerspec period{};
    period.it_value = toTimespec(interval_);
    period.it_interval = period.it_value;
    if (::timerfd_settime(fd, 0, &period, nullptr) != 0) {
        ::close(fd);
        refuse();
    }
    fd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TTimer::onReadable);
    // The loop tells its end of a pass as `awake` when it waited, and as
    // `aboutToBlock` or `awake` before the next one.
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance(thread())) {
        atAwake_ = connect(loop, &QAbstractEventDispatcher::awake, this, &TTimer::dispatchIfDue);
        atAboutToBlock_ = connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, &TTimer::dispatchIfDue);
    }
}

void TTimer::disarm()
{
    disconnect(atAwake_);
    disconnect(atAboutToBlock_);
    due_ = false;
    expiredWhileRunning_ = false;
    notifier_.reset();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// The descriptor is drained as soon as it is readable, so the notifier stays
// enabled from tick to tick. The tick itself waits for the end of the pass,
// when the sources that were ready with it have been served, and then lets
// the events already posted go first: it has the lowest priority, and input
// waiting may still stop the timer. Qt's event loop (seen on Qt 6.4.2, its
// GLib dispatcher) may serve the descriptor before events posted ahead of it:
// without the call, TimerTest.ClickThatDisablesTheTimerEndsTheTicks fails. Any number of expirations before then,
// or while OnTimer runs, is one tick. A tick never starts inside a handler,
// its own or another's: one that runs an event loop (a posted event's, let go
// first here, included) gets the tick once it has returned.
void TTimer::onReadable()
{
    std::uint64_t expirations = 0;
    ssize_t got = 0;
    do {
        got = ::read(fd_, &expirations, sizeof expirations);
    } while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(sizeof expirations))
        return;
    if (running_) {
        expiredWhileRunning_ = true;
        return;
    }
    due_ = true;
}

void TTimer::dispatchIfDue()
{
    if (!due_ || running_ || HandlerRunning())
        return;
    const QPointer<TTimer> alive(this);
    QCoreApplication::sendPostedEvents();
    if (!alive || !due_ || running_ || !IsArmed())
        return;
    due_ = false;
    dispatchTick();
}

void TTimer::dispatchTick()
{
    // A copy, so that a handler may replace OnTimer while it runs.
    const TNotifyEvent handler = OnTimer;
    if (!handler)
        return;
    running_ = true;
    expiredWhileRunning_ = false;
    const QPointer<TTimer> alive(this);
    // Ticks are a steady stream: what they change may wait for the next frame.
    Dispatch(handler, this, DispatchPace::Paced(std::chrono::milliseconds(interval_)));
    if (!alive)
        return;
    running_ = false;
    if (expiredWhileRunning_ && IsArmed())
        due_ = true;
    expiredWhileRunning_ = false;
}

}  // namespace platform
