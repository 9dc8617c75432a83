// SPDX-License-Identifier: MIT
#pragma once

#include "Subprocess.h"
#include "XSession.h"

#include <filesystem>
#include <memory>

namespace e2e {

// A private D-Bus session bus with the AT-SPI accessibility bus behind it
// (at-spi-bus-launcher, which starts the accessibility bus and, on demand,
// the registry), accessibility switched on as a screen reader switches it.
// Everything it starts ends with it, and also when the test process is
// killed. Failures throw std::runtime_error.
class AccessibilityBus {
public:
    explicit AccessibilityBus(const XSession& session);
    // For clients of another display server: `displayEnvironment` is what
    // reaches it (this process's environment with the display's variables).
    explicit AccessibilityBus(Environment displayEnvironment);
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    // What a client needs to reach the buses: the session bus address and a
    // runtime folder of its own. Goes on top of the X session's environment.
    Environment clientEnvironment() const;
    // The display's environment with clientEnvironment() on top.
    Environment displayClientEnvironment() const;

private:
    void startSessionBus();
    void startLauncher();
    void waitForAccessibilityBus();
    void shutdown();

    Environment displayEnvironment_;
    std::filesystem::path tempDir_;
    std::filesystem::path logDir_;
    std::string address_;
    std::unique_ptr<Subprocess> sessionBus_;
    std::unique_ptr<Subprocess> launcher_;
    // Held open while we live: when it closes, the launcher's process group
    // is killed, the accessibility bus and the registry with it.
    int lifelineFd_ = -1;
};

}  // namespace e2e
