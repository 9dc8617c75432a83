// SPDX-License-Identifier: MIT
// The wakeup floor of the desktop benchmark: what a timer tick costs with no
// toolkit and no window system at all. A periodic timerfd at the interval
// given in milliseconds wakes a poll loop; every wakeup restores the 5 x 5
// block under a moving marker on an in-memory raster, moves the point, saves
// the block under its new place and paints the 21-pixel marker there, as a
// tick of automatic mode does, and counts one tick however many expirations
// it read. SIGUSR1 makes it print the count on a line of its own, so that the
// benchmark reads it without costing anything per tick; it prints "ready"
// once it takes the signal.
#include "plot/Markers.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kSide = 500;
constexpr int kBlockSide = 2 * kBlockRadius + 1;
// Colours as QImage's RGB32 lays them out, like the program's raster.
constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kAqua = 0x00FFFF;
constexpr long kNanosecondsPerMillisecond = 1'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;

// Corners of the triangle the point walks towards, in pixels: a chaos game
// keeps it on the raster, which is all the floor needs of a map.
constexpr std::array<std::array<double, 2>, 3> kCorners{{{10, 490}, {490, 490}, {250, 10}}};

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_timer_floor: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

class Walk {
public:
    Walk() { raster_.fill(kBlack); }

    void Tick()
    {
        if (moved_)
            ForEachInBlock(column_, row_, [this](std::uint32_t& pixel, int k) { pixel = saved_[k]; });
        const auto& corner = kCorners[NextRandom() % kCorners.size()];
        x_ = (x_ + corner[0]) / 2;
        y_ = (y_ + corner[1]) / 2;
        column_ = static_cast<int>(x_);
        row_ = static_cast<int>(y_);
        ForEachInBlock(column_, row_, [this](std::uint32_t& pixel, int k) { saved_[k] = pixel; });
        for (const MarkerOffset& offset : kMarkerOffsets)
            if (Inside(column_ + offset.dx, row_ + offset.dy))
                At(column_ + offset.dx, row_ + offset.dy) = kAqua;
        moved_ = true;
    }

private:
    static bool Inside(int column, int row) { return column >= 0 && row >= 0 && column < kSide && row < kSide; }
    std::uint32_t& At(int column, int row) { return raster_[static_cast<std::size_t>(row) * kSide + column]; }

    template <class Visit>
    void ForEachInBlock(int column, int row, Visit visit)
    {
        for (int dy = -kBlockRadius; dy <= kBlockRadius; ++dy)
            for (int dx = -kBlockRadius; dx <= kBlockRadius; ++dx)
                if (Inside(column + dx, row + dy))
                    visit(At(column + dx, row + dy), (dy + kBlockRadius) * kBlockSide + dx + kBlockRadius);
    }

    std::uint32_t NextRandom()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    std::array<std::uint32_t, kSide * kSide> raster_{};
    std::array<std::uint32_t, kBlockSide * kBlockSide> saved_{};
    std::uint32_t state_ = 2463534242u;
    double x_ = kSide / 2.0;
    double y_ = kSide / 2.0;
    int column_ = 0;
    int row_ = 0;
    bool moved_ = false;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 || std::atol(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: bench_timer_floor INTERVAL_MS\n");
        return 2;
    }
    const long interval = std::atol(argv[1]) * kNanosecondsPerMillisecond;

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0)
        Fail("sigprocmask");
    const int signal_fd = signalfd(-1, &signals, SFD_CLOEXEC);
    if (signal_fd < 0)
        Fail("signalfd");

    const int timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer_fd < 0)
        Fail("timerfd_create");
    const timespec period{interval / kNanosecondsPerSecond, interval % kNanosecondsPerSecond};
    const itimerspec schedule{period, period};
    if (timerfd_settime(timer_fd, 0, &schedule, nullptr) != 0)
        Fail("timerfd_settime");

    // The raster is as large as the drawing area: kept off the stack.
    static Walk walk;
    std::uint64_t ticks = 0;
    std::printf("ready\n");
    std::fflush(stdout);
    std::array<pollfd, 2> watched{{{timer_fd, POLLIN, 0}, {signal_fd, POLLIN, 0}}};
    for (;;) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            Fail("poll");
        }
        if (watched[0].revents & POLLIN) {
            std::uint64_t expirations = 0;
            if (read(timer_fd, &expirations, sizeof expirations) == sizeof expirations) {
                walk.Tick();
                ++ticks;
            }
        }
        if (watched[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signal_fd, &info, sizeof info) == sizeof info) {
                std::printf("%llu\n", static_cast<unsigned long long>(ticks));
                std::fflush(stdout);
            }
        }
    }
}
