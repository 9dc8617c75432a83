// SPDX-License-Identifier: MIT
// Preloaded into the program by the x87 precision test. It starts the program
// with the control word a careless parent may leave behind, and reports the
// word the program ends with. Environment:
// - ZORVI1_SHIM_DOUBLE_PRECISION: set the x87 precision to 53 bits before main;
// - ZORVI1_SHIM_CONTROL_WORD_FILE: where to write the control word at exit;
// - ZORVI1_SHIM_CLOCK_MS: the wall clock, as clock_gettime and gettimeofday
//   read it, stands still at this many milliseconds since the epoch, so that
//   a generator seeded from the time of day draws the same numbers in every
//   run.
#include <dlfcn.h>
#include <fpu_control.h>
#include <sys/time.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void startWithInheritedControlWord()
{
    if (std::getenv("ZORVI1_SHIM_DOUBLE_PRECISION") == nullptr)
        return;
    const fpu_control_t doublePrecision = (_FPU_DEFAULT & ~_FPU_EXTENDED) | _FPU_DOUBLE;
    _FPU_SETCW(doublePrecision);
}

__attribute__((destructor)) void reportControlWord()
{
    const char* path = std::getenv("ZORVI1_SHIM_CONTROL_WORD_FILE");
    if (path == nullptr)
        return;
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    if (FILE* file = std::fopen(path, "w")) {
        std::fprintf(file, "0x%04x\n", static_cast<unsigned>(word) & 0xFFFFu);
        std::fclose(file);
    }
}

// The stopped wall clock in milliseconds, or -1 when it runs.
long long StoppedClock()
{
    static const char* const fixed = std::getenv("ZORVI1_SHIM_CLOCK_MS");
    return fixed == nullptr ? -1 : std::atoll(fixed);
}

}  // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* time)
{
    using ClockGetTime = int (*)(clockid_t, struct timespec*);
    static const auto next = reinterpret_cast<ClockGetTime>(dlsym(RTLD_NEXT, "clock_gettime"));
    const long long milliseconds = StoppedClock();
    if (clock != CLOCK_REALTIME || milliseconds < 0)
        return next(clock, time);
    time->tv_sec = milliseconds / 1000;
    time->tv_nsec = milliseconds % 1000 * 1000000;
    return 0;
}

extern "C" int gettimeofday(struct timeval* time, void* zone)
{
    using GetTimeOfDay = int (*)(struct timeval*, void*);
    static const auto next = reinterpret_cast<GetTimeOfDay>(dlsym(RTLD_NEXT, "gettimeofday"));
    const long long milliseconds = StoppedClock();
    if (milliseconds < 0)
        return next(time, zone);
    time->tv_sec = milliseconds / 1000;
    time->tv_usec = milliseconds % 1000 * 1000;
    return 0;
}
