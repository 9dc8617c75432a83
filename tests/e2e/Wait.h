#pragma once

#include <chrono>
#include <thread>

namespace e2e {

// Polls `condition` every `interval` until it holds or `timeout` has passed;
// returns whether it held. It is always asked at least once.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::milliseconds timeout,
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

}  // namespace e2e
