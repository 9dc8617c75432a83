// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Timer.h"

#include <cstdint>
#include <sys/timerfd.h>

namespace platform {

// What the tests reach inside a timer: a tick dispatched at once, as the
// event loop would dispatch it, for runs of many ticks that cannot wait for
// real ones; and the time the window system still counts down.
class TimerAccess {
public:
    // One tick, if the timer is armed and its handler is not running.
    static void Tick(TTimer& timer)
    {
        if (timer.IsArmed() && !timer.running_)
            timer.dispatchTick();
    }

    // Milliseconds until the next expiry, rounded up; 0 when not armed.
    static std::uint64_t RemainingMilliseconds(const TTimer& timer)
    {
        constexpr std::uint64_t kNanosecondsPerMillisecond = 1'000'000;
        constexpr std::uint64_t kNanosecondsPerSecond = 1'000'000'000;
        itimerspec current{};
        if (!timer.IsArmed() || ::timerfd_gettime(timer.fd_, &current) != 0)
            return 0;
        const std::uint64_t nanoseconds = static_cast<std::uint64_t>(current.it_value.tv_sec) * kNanosecondsPerSecond
                                          + static_cast<std::uint64_t>(current.it_value.tv_nsec);
        return (nanoseconds + kNanosecondsPerMillisecond - 1) / kNanosecondsPerMillisecond;
    }
};

}  // namespace platform
