// SPDX-License-Identifier: MIT
#pragma once

#include "E2EPaths.h"
#include "Screenshot.h"
#include "Wait.h"
#include "XSession.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace e2e {

// The locale the tests start the program in unless they test another.
inline const Environment kUserLocale{{"LANG", "C.UTF-8"}};

struct LaunchOptions {
    Environment environment;  // added to the session's client environment
    std::string title = "Zorvi1";
    std::string program = kProgramPath;
    std::chrono::milliseconds windowTimeout = std::chrono::seconds(30);
};

// The built program, started in an X session as a user would start it, and
// its main window. Positions are client coordinates of that window unless a
// name says otherwise. Failures throw std::runtime_error.
class App {
public:
    // Starts the program and waits until its window is viewable.
    explicit App(const XSession& session, const LaunchOptions& options = {});
    App(const XSession& session, const Environment& environment)
        : App(session, LaunchOptions{environment})
    {
    }
    // Kills the program if it still runs.
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const XSession& session() const { return session_; }
    XWindow window() const { return window_; }
    // Root coordinates of the client area and of the framed window, as now.
    QRect clientRect() const { return session_.clientRect(window_); }
    QRect frameRect() const { return session_.frameRect(window_); }
    QPoint toRoot(QPoint client) const { return clientRect().topLeft() + client; }

    // What the screen shows of the client area now.
    QImage screenshot() const;
    // Takes screenshots until `condition(image)` holds and returns that one;
    // after `timeout` throws WaitTimedOut naming `what`, the last screenshot
    // kept as an artifact.
    template <class Condition>
    QImage waitForScreenshot(const std::string& what, Condition condition,
                             std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        QImage image;
        if (!WaitUntil([&] { return condition(image = screenshot()); }, timeout)) {
            SaveArtifact(image, "timed-out");
            throw WaitTimedOut(what, timeout);
        }
        return image;
    }

    void click(QPoint client, int button = 1) const { session_.click(toRoot(client), button); }
    void typeText(const std::string& text) const { session_.typeText(text); }
    void pressKeys(const std::vector<std::string>& keys) const { session_.pressKeys(keys); }
    void activate() const { session_.activate(window_); }
    // Closes the window the way a manager's close button does.
    void close() const { session_.sendDeleteWindow(window_); }

    bool running() const { return process_->running(); }
    pid_t pid() const { return process_->pid(); }
    // The exit status (128 + signal when killed); empty on timeout.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Everything the program wrote to stderr so far.
    std::string errorOutput() const;

private:
    // Writes the program's threads' stacks, as gdb sees them, to the
    // artifacts, when gdb is there.
    void saveStacks() const;

    const XSession& session_;
    std::filesystem::path stderrPath_;
    std::unique_ptr<Subprocess> process_;
    XWindow window_ = 0;
};

}  // namespace e2e
