// SPDX-License-Identifier: MIT
#pragma once

#include "AccessibilityBus.h"
#include "App.h"
#include "ScreenReader.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace e2e {

// The program with a screen reader attached: its own X server without a
// window manager, the session and accessibility buses, the program started
// with accessibility on and `environment` on top, and a reader that sees it.
// Members end in the reverse order, the program before its buses.
class AccessibleApp {
public:
    // The name under which the program shows up on the accessibility bus.
    static constexpr const char* kApplicationName = "zorvi1";

    explicit AccessibleApp(const Environment& environment, QSize screenSize = XSession::kScreenSize);

    const XSession& session() const { return *session_; }
    App& app() const { return *app_; }
    const ScreenReader& reader() const { return *reader_; }

    // Closes the window as a manager's close button does and waits for the
    // program to end; its exit status, empty on timeout.
    std::optional<int> close() const;
    // For a fixture's TearDown: closes the program if it still runs and
    // fails the test unless it exits with status 0, which it does not when
    // the sanitizers found a fault; shows its stderr when the test failed.
    void finish() const;

private:
    std::unique_ptr<XSession> session_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::unique_ptr<App> app_;
    std::unique_ptr<ScreenReader> reader_;
};

// A test of the program with a screen reader attached, in the user's locale.
class AccessibleAppTest : public ::testing::Test {
protected:
    void SetUp() override { app_ = std::make_unique<AccessibleApp>(kUserLocale); }

    void TearDown() override
    {
        if (app_)
            app_->finish();
        app_.reset();
    }

    const ScreenReader& reader() const { return app_->reader(); }

    std::unique_ptr<AccessibleApp> app_;
};

}  // namespace e2e
