// SPDX-License-Identifier: MIT
#pragma once

// While one lives, the window system refuses every new timer: the test
// executables that link RefusedTimers.cpp carry their own timerfd_create,
// which then fails as it does for a process that has run out of descriptors.
// Lowering the real descriptor limit would do the same, but would also starve
// the sanitizers, which need descriptors of their own to check memory.
class RefusedTimers {
public:
    RefusedTimers();
    ~RefusedTimers();
    RefusedTimers(const RefusedTimers&) = delete;
    RefusedTimers& operator=(const RefusedTimers&) = delete;
};
