// SPDX-License-Identifier: MIT
#pragma once

#include "SessionProcesses.h"
#include "Subprocess.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace e2e {

// Weston could not be started headless here at all: the test that needs it
// can only be skipped.
class WestonUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A private Wayland compositor: Debian's weston with its headless backend,
// its desktop shell and no input devices, so no seat and no window ever
// takes the keyboard focus. Its socket lives in a runtime folder of its own;
// it runs with --debug, which lets weston-screenshooter take pictures of its
// output. Everything ends with it. Other failures throw std::runtime_error.
class WestonSession {
public:
    static constexpr QSize kScreenSize{1280, 1024};
    // The desktop's background, a colour the program never shows.
    static constexpr unsigned kBackground = 0x204060;

    WestonSession();
    ~WestonSession();
    WestonSession(const WestonSession&) = delete;
    WestonSession& operator=(const WestonSession&) = delete;

    // The environment for a Qt client of this compositor: this process's,
    // with the X display removed and the Wayland socket and platform set.
    Environment clientEnvironment() const;

    // What the output shows now, as RGB32.
    QImage grabScreen() const;
    // What weston logged so far.
    std::string log() const;

private:
    SessionProcesses session_;
    std::filesystem::path logPath_;
    std::filesystem::path socket_;
};

// The rectangle of the screen that the desktop's background does not cover,
// if any: the window with its decorations.
std::optional<QRect> WindowOnScreen(const QImage& screen);
// The program's drawing area on a screenshot: the band of rows and of
// columns that are mostly black, when it is 500 x 500 pixels.
std::optional<QRect> DrawingAreaOnScreen(const QImage& screen);

}  // namespace e2e
