// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdint>
#include <functional>

namespace bench {

constexpr double kMillisecondsPerSecond = 1000.0;
constexpr double kNanosecondsPerMillisecond = 1e6;

// Counts ticks and keeps the time of the first and the last one, so that
// the edges of a run do not count.
class TickLog {
public:
    TickLog() { clock_.start(); }

    void tick()
    {
        last_ = clock_.nsecsElapsed();
        if (ticks_++ == 0)
            first_ = last_;
    }

    // Ticks per second over the nominal rate of `interval` milliseconds.
    double shareOfNominal(std::uint32_t interval) const
    {
        if (ticks_ < 2)
            return 0.0;
        const double span = static_cast<double>(last_ - first_) / kNanosecondsPerMillisecond;
        return (ticks_ - 1) * static_cast<double>(interval) / span;
    }

private:
    QElapsedTimer clock_;
    int ticks_ = 0;
    qint64 first_ = 0;
    qint64 last_ = 0;
};

// Runs the event loop for `seconds` between `start` and `stop`.
inline void run(double seconds, const std::function<void()>& start, const std::function<void()>& stop)
{
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * kMillisecondsPerSecond), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    start();
    loop.exec();
    stop();
}

}  // namespace bench
