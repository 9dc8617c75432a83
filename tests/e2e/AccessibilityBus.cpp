// SPDX-License-Identifier: MIT
#include "AccessibilityBus.h"

#include "Screenshot.h"
#include "Wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr const char* kLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr auto kStartTimeout = 20s;
constexpr auto kCommandTimeout = 10s;
constexpr auto kRetryInterval = 100ms;
constexpr auto kShutdownGrace = 3000ms;

// The shell runs the launcher in its place and leaves a watcher behind in
// the same process group: when the read end of the lifeline ($1) reaches its
// end, because the test process has gone, the watcher removes our folder
// ($2) and kills the group. The launcher's children (the accessibility bus,
// the registry it starts) stay in that group.
constexpr const char* kLauncherScript =
    R"((cat <&"$1" >/dev/null; rm -rf "$2"; kill -KILL 0) & exec "$0" --launch-immediately)";

// The first line written to `fd`, without its newline; empty on timeout or
// end of file before a newline.
std::string ReadLine(int fd, std::chrono::milliseconds timeout)
{
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            return {};
        char buffer[256];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                return line;
            line += buffer[i];
        }
    }
}

}  // namespace

AccessibilityBus::AccessibilityBus(const XSession& session)
    : AccessibilityBus(session.clientEnvironment())
{
}

AccessibilityBus::AccessibilityBus(Environment displayEnvironment)
    : displayEnvironment_(std::move(displayEnvironment))
{
    logDir_ = ArtifactDir();
    // Socket paths are short-lived and must stay short: not under the build.
    char pattern[] = "/tmp/zorvi1-a11y-XXXXXX";
    if (!mkdtemp(pattern))
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    tempDir_ = pattern;
    try {
        // The launcher's bus and the registry it starts are double-forked: as
        // our orphans they are reaped here, not left as zombies.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
        std::filesystem::create_directories(tempDir_ / "runtime");
        chmod((tempDir_ / "runtime").c_str(), 0700);
        startSessionBus();
        startLauncher();
        waitForAccessibilityBus();
    } catch (...) {
        shutdown();
        throw;
    }
}

AccessibilityBus::~AccessibilityBus()
{
    shutdown();
}

Environment AccessibilityBus::clientEnvironment() const
{
    return {{"DBUS_SESSION_BUS_ADDRESS", address_},
            {"XDG_RUNTIME_DIR", (tempDir_ / "runtime").string()},
            // The launcher asks GSettings whether accessibility is on; no dconf here.
            {"GSETTINGS_BACKEND", "memory"}};
}

Environment AccessibilityBus::displayClientEnvironment() const
{
    Environment environment = displayEnvironment_;
    for (const auto& [name, value] : clientEnvironment())
        environment.insert_or_assign(name, value);
    return environment;
}

void AccessibilityBus::startSessionBus()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const auto log = logDir_ / "session-bus.log";
    try {
        sessionBus_ = std::make_unique<Subprocess>(
            Subprocess::Options{{"dbus-daemon", std::string("--config-file=") + ZORVI1_SESSION_BUS_CONFIG,
                                 "--address=unix:dir=" + tempDir_.string(), "--nofork",
                                 "--print-address=" + std::to_string(fds[1])},
                                CurrentEnvironment(),
                                log,
                                log,
                                {fds[1]}});
    } catch (...) {
        close(fds[0]);
        close(fds[1]);
        throw;
    }
    close(fds[1]);
    address_ = ReadLine(fds[0], kStartTimeout);
    close(fds[0]);
    if (address_.empty())
        throw std::runtime_error("the session bus did not start: " + ReadFile(log));
}

void AccessibilityBus::startLauncher()
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    lifelineFd_ = fds[1];
    const auto log = logDir_ / "at-spi-bus-launcher.log";
    try {
        launcher_ = std::make_unique<Subprocess>(
            Subprocess::Options{{"/bin/sh", "-c", kLauncherScript, kLauncher,
                                 std::to_string(fds[0]), tempDir_.string()},
                                displayClientEnvironment(),
                                log,
                                log,
                                {fds[0]}});
    } catch (...) {
        close(fds[0]);
        throw;
    }
    close(fds[0]);
}

void AccessibilityBus::waitForAccessibilityBus()
{
    const Environment environment = displayClientEnvironment();
    const auto call = [&](const std::vector<std::string>& arguments, std::string* output) {
        std::vector<std::string> argv{"dbus-send", "--session", "--print-reply",
                                      "--dest=org.a11y.Bus", "/org/a11y/bus"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return RunCommand(argv, environment, kCommandTimeout, output);
    };

    // The launcher answers once it owns its name and its bus runs.
    std::string output;
    const bool answered = WaitUntil(
        [&] { return !launcher_->running() || call({"org.a11y.Bus.GetAddress"}, &output) == 0; },
        kStartTimeout, kRetryInterval);
    if (!answered || !launcher_->running())
        throw std::runtime_error("at-spi-bus-launcher did not start: " + output + "\n" +
                                 ReadFile(logDir_ / "at-spi-bus-launcher.log"));

    // What a screen reader does when it starts; toolkits watch this flag.
    if (call({"org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
              "variant:boolean:true"},
             &output) != 0)
        throw std::runtime_error("cannot switch accessibility on: " + output);
}

void AccessibilityBus::shutdown()
{
    if (launcher_) {
        const pid_t group = launcher_->pid();
        launcher_->terminate(kShutdownGrace);
        // Whatever of the group outlived its leader.
        kill(-group, SIGKILL);
        for (;;) {
            const pid_t reaped = waitpid(-group, nullptr, 0);
            if (reaped < 0 && errno != EINTR)
                break;
        }
        launcher_.reset();
    }
    if (lifelineFd_ >= 0) {
        close(lifelineFd_);
        lifelineFd_ = -1;
    }
    if (sessionBus_) {
        sessionBus_->terminate(kShutdownGrace);
        sessionBus_.reset();
    }
    if (!tempDir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempDir_, ignored);
        tempDir_.clear();
    }
}

}  // namespace e2e
