// SPDX-License-Identifier: MIT
#pragma once

#include "SessionProcesses.h"
#include "Subprocess.h"
#include "Wait.h"

#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// From Xlib, without pulling its macros into every test.
struct _XDisplay;
using XWindow = unsigned long;

namespace e2e {

// Bare: nothing manages the windows (and nothing frames them).
enum class WindowManager { Bare, Openbox, Metacity, Xfwm4 };

// "bare", "openbox", "metacity" or "xfwm4", for test names.
std::string Name(WindowManager manager);
inline void PrintTo(WindowManager manager, std::ostream* out)
{
    *out << Name(manager);
}

// Xvfb with `arguments` on a display number it picks itself, free at that
// moment whoever else runs servers here (-displayfd), logging to `log`; once
// it accepts connections `displayName` is ":N". Throws when it does not start.
std::unique_ptr<Subprocess> StartXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& log,
                                      std::string& displayName);

// A private X server (Xvfb, 24 bits, 1280 x 1024 unless asked otherwise) on a
// display number of its own choosing, optionally managed by openbox. Every
// process it starts ends with it. Failures throw std::runtime_error.
class XSession {
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;
    static constexpr QSize kScreenSize{kScreenWidth, kScreenHeight};

    // `resources` is the server's resource database ("Xft.dpi: 144\n"), set
    // before any client connects; empty for none.
    explicit XSession(WindowManager manager = WindowManager::Bare, QSize screenSize = kScreenSize,
                      const std::string& resources = {});
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    WindowManager windowManager() const { return manager_; }
    const std::string& displayName() const { return displayName_; }
    QSize screenSize() const { return screenSize_; }
    _XDisplay* display() const { return display_; }

    // The environment for a client of this server: this process's, with
    // DISPLAY set, the variables that would send Qt to another platform
    // removed, and `extra` on top.
    Environment clientEnvironment(const Environment& extra = {}) const;

    // The viewable windows whose title (_NET_WM_NAME, else WM_NAME) is exactly
    // `title`, now, in stacking order from the bottom.
    std::vector<XWindow> findWindows(const std::string& title) const;
    std::optional<XWindow> findWindow(const std::string& title) const;
    // Waits for such a window; throws after `timeout`.
    XWindow waitForWindow(const std::string& title, std::chrono::milliseconds timeout) const;

    std::string title(XWindow window) const;
    // The window's WM_CLASS: its instance name and its class name.
    std::optional<std::pair<std::string, std::string>> windowClass(XWindow window) const;
    // The client area on the screen (root coordinates).
    QRect clientRect(XWindow window) const;
    // The outer rectangle of the window with its frame: the top-level
    // ancestor, its border included. Without a manager, the window itself.
    QRect frameRect(XWindow window) const;
    // The frame the manager says it draws around the window
    // (_NET_FRAME_EXTENTS), if it says so: without the invisible borders
    // some managers' frame windows take for their resize handles.
    std::optional<QMargins> frameExtents(XWindow window) const;
    bool supportsDeleteWindow(XWindow window) const;
    // The window that `window` is a transient of (a dialog's owner), if any.
    std::optional<XWindow> transientFor(XWindow window) const;

    // What the screen shows inside `rect` (root coordinates), as RGB32.
    QImage grab(const QRect& rect) const;
    QImage grabScreen() const;

    // Real input through the XTEST extension (xdotool).
    void click(QPoint rootPosition, int button = 1) const;
    void moveMouse(QPoint rootPosition) const;
    QPoint pointerPosition() const;
    // Types `text` (any Unicode) into the window that has the focus.
    void typeText(const std::string& text) const;
    // Presses keys or chords in turn, by X key names: "Tab", "ctrl+a", "Return".
    void pressKeys(const std::vector<std::string>& keys) const;
    // Gives `window` the input focus: through the manager when there is one.
    void activate(XWindow window) const;
    // Asks the window to close, as a manager's close button does
    // (WM_PROTOCOLS / WM_DELETE_WINDOW client message).
    void sendDeleteWindow(XWindow window) const;

    // Kills the X server at once, as a crash would. The session's own
    // connection goes first; afterwards only the clients' ends are left to
    // look at.
    void killServer();

    // Runs xdotool with `arguments` against this server; throws on failure.
    void xdotool(const std::vector<std::string>& arguments) const;

private:
    std::vector<std::string> moveArguments(QPoint rootPosition) const;
    void startServer();
    // Replaces the server's resource database, as xrdb does.
    void setResources(const std::string& resources) const;
    void shutdown();
    void startOpenbox();
    void startMetacity();
    void startXfwm4();
    bool windowManagerReady() const;
    // Puts the text's characters on the keyboard map before xdotool types
    // them: its own remapping races with the client's reading of the map.
    void bindKeysyms(const std::string& text) const;

    WindowManager manager_;
    QSize screenSize_;
    std::filesystem::path logDir_;
    // The window manager's home and the clients' runtime folder, and the
    // server and the manager, which end with it.
    SessionProcesses session_;
    Subprocess* server_ = nullptr;
    Subprocess* managerProcess_ = nullptr;
    std::string displayName_;
    _XDisplay* display_ = nullptr;
};

}  // namespace e2e
