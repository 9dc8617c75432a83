// SPDX-License-Identifier: MIT
#include "RefusedTimers.h"

#include <cerrno>
#include <sys/syscall.h>
#include <sys/timerfd.h>
#include <unistd.h>

namespace {

int refusals = 0;

}  // namespace

RefusedTimers::RefusedTimers()
{
    ++refusals;
}

RefusedTimers::~RefusedTimers()
{
    --refusals;
}

// Takes the place of the C library's function in this executable, so that the
// timer's own code meets the refusal; otherwise it asks the kernel directly.
extern "C" int timerfd_create(clockid_t clock, int flags) noexcept
{
    if (refusals > 0) {
        errno = EMFILE;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_timerfd_create, clock, flags));
}
