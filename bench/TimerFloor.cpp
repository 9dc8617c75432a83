// SPDX-License-Identifier: MIT
// The floors of the desktop benchmark: what a timer tick costs with no
// toolkit at all. A periodic timerfd at the interval given in milliseconds
// wakes a poll loop, and a wakeup counts one tick however many expirations it
// read; a bare wakeup does nothing else. With --copy the floor also has what
// the X server must do at the least to show a tick's change: once a frame it
// sends two 5 x 5 images (the block put back and the marker at its new place)
// into a 500 x 500 window where the drawing area stands, with XPutImage over
// the connection. SIGUSR1 makes it print the count on a line of its own, so
// that the benchmark reads it without costing anything per tick; it prints
// "ready" once it takes the signal and, with --copy, its window is mapped.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

constexpr int kSide = 500;
constexpr int kBlockSide = 5;
// Where the program's drawing area stands on the screen.
constexpr int kAreaLeft = 35;
constexpr int kAreaTop = 19;
// Xvfb reports 60 Hz; the program and the paced reference show changes at most once a frame.
constexpr auto kFrame = std::chrono::nanoseconds(1'000'000'000 / 60);
constexpr long kNanosecondsPerMillisecond = 1'000'000;
constexpr long kNanosecondsPerSecond = 1'000'000'000;

[[noreturn]] void Fail(const char* what)
{
    std::fprintf(stderr, "bench_timer_floor: %s: %s\n", what, std::strerror(errno));
    std::exit(1);
}

// A window where the drawing area stands, and the two small images a frame.
class Copy {
public:
    Copy()
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_)
            Fail("XOpenDisplay");
        const int screen = DefaultScreen(display_);
        window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), kAreaLeft, kAreaTop, kSide, kSide, 0,
                                      0, BlackPixel(display_, screen));
        const long pid = getpid();
        XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XSelectInput(display_, window_, StructureNotifyMask);
        XMapWindow(display_, window_);
        for (XEvent event{}; event.type != MapNotify;)
            XNextEvent(display_, &event);
        XSelectInput(display_, window_, NoEventMask);
        gc_ = XCreateGC(display_, window_, 0, nullptr);
        image_ = XCreateImage(display_, DefaultVisual(display_, screen), 24, ZPixmap, 0,
                              reinterpret_cast<char*>(pixels_.data()), kBlockSide, kBlockSide, 32, 0);
        if (!image_)
            Fail("XCreateImage");
        XSync(display_, False);
    }

    // Once a frame: the block under the old place and the marker at the new one.
    void Tick()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now - shown_ < kFrame)
            return;
        shown_ = now;
        const int old = place_;
        place_ = (place_ * 7 + 13) % (kSide - kBlockSide);
        XPutImage(display_, window_, gc_, image_, 0, 0, old, old, kBlockSide, kBlockSide);
        XPutImage(display_, window_, gc_, image_, 0, 0, place_, kSide - kBlockSide - place_, kBlockSide, kBlockSide);
        XFlush(display_);
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
    GC gc_ = nullptr;
    XImage* image_ = nullptr;
    // Aqua, as QImage's RGB32 lays it out.
    std::array<std::uint32_t, kBlockSide * kBlockSide> pixels_ = [] {
        std::array<std::uint32_t, kBlockSide * kBlockSide> aqua{};
        aqua.fill(0x00FFFF);
        return aqua;
    }();
    std::chrono::steady_clock::time_point shown_{};
    int place_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const bool copy = argc == 3 && std::string_view(argv[2]) == "--copy";
    if ((argc != 2 && !copy) || std::atol(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: bench_timer_floor INTERVAL_MS [--copy]\n");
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

    std::optional<Copy> shown;
    if (copy)
        shown.emplace();
    const int timer_fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
    if (timer_fd < 0)
        Fail("timerfd_create");
    const timespec period{interval / kNanosecondsPerSecond, interval % kNanosecondsPerSecond};
    const itimerspec schedule{period, period};
    if (timerfd_settime(timer_fd, 0, &schedule, nullptr) != 0)
        Fail("timerfd_settime");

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
                if (shown)
                    shown->Tick();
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
