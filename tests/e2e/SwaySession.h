// SPDX-License-Identifier: MIT
#pragma once

#include "SessionProcesses.h"
#include "Subprocess.h"

#include <QRect>
#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace e2e {

// sway is not installed: the test that needs it can only be skipped.
class SwayUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A private sway, a Wayland compositor that draws its windows' title bars
// and borders itself: headless, with no input devices, every window
// floating. sway refuses to run as root, so a root test process runs it as
// the unprivileged user nobody. Everything ends with it. Other failures
// throw std::runtime_error.
class SwaySession {
public:
    static constexpr QSize kScreenSize{1280, 1024};

    SwaySession();
    ~SwaySession();
    SwaySession(const SwaySession&) = delete;
    SwaySession& operator=(const SwaySession&) = delete;

    // The environment for a Qt client of this compositor: this process's,
    // with the X display removed and the Wayland socket and platform set.
    Environment clientEnvironment() const;

    // A window as sway places it, in output coordinates: the client area,
    // and the outer rectangle with the title bar and borders sway draws.
    struct Window {
        QRect client;
        QRect outer;
    };
    // The mapped window of the program with `appId`, if any, now.
    std::optional<Window> findWindow(const std::string& appId) const;
    // Asks the program's windows to close, as a desktop's close button does.
    void closeWindow(const std::string& appId) const;

    std::string log() const;

private:
    std::string swaymsg(const std::vector<std::string>& arguments) const;

    SessionProcesses session_;
    std::filesystem::path clientRuntime_;
    std::filesystem::path logPath_;
    std::filesystem::path socket_;
};

}  // namespace e2e
