// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace e2e {

// Polls `condition` every `interval` until it holds or `timeout` has passed;
// returns whether it held. It is always asked at least once. A caller that
// has no better message of its own should use WaitFor.
template <class Condition>
[[nodiscard]] bool WaitUntil(Condition condition, std::chrono::milliseconds timeout,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(20))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
}

// The failure of a wait that timed out; it names what was waited for.
class WaitTimedOut : public std::runtime_error {
public:
    WaitTimedOut(const std::string& what, std::chrono::milliseconds timeout)
        : std::runtime_error("timed out after " + std::to_string(timeout.count()) + " ms waiting for "
                             + what)
    {
    }
};

// As WaitUntil, but a timeout throws WaitTimedOut, which fails the test.
template <class Condition>
void WaitFor(const std::string& what, Condition condition, std::chrono::milliseconds timeout,
             std::chrono::milliseconds interval = std::chrono::milliseconds(20))
{
    if (!WaitUntil(condition, timeout, interval))
        throw WaitTimedOut(what, timeout);
}

}  // namespace e2e
